#pragma once

#include <QObject>
#include <QString>

class QWebEnginePage;

namespace platform::webhost {

// Tells when a page has completed, once for each of its frames and then once for the page itself,
// always with the top document's HTML (the inner HTML of its html element): what a page fetcher
// hands to the add-on page that asked for it.
class PageCompletion : public QObject {
    Q_OBJECT
public:
    explicit PageCompletion(QWebEnginePage& page);

signals:
    // url: the frame's address (as its element resolves it), or the page's.
    void documentCompleted(const QString& url, const QString& html);

private:
    QWebEnginePage& page_;
};

} // namespace platform::webhost
