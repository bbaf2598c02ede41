#pragma once

#include <QStringList>
#include <QUrl>

class QWebEngineProfile;

namespace platform::webhost {

// The program's own URL schemes ("qn", "qn-mini", "qn-html", "qn-func", "qn-getweb",
// "qn-loaddll", "qn-gettext", "play", "qn-lookup"), lower case. Their addresses never load: pages
// hand them to the program (LivePage::requestMade).
const QStringList& OwnSchemes();
// True when the address begins with one of the own schemes and ':' (any case, blanks before).
bool IsOwnSchemeAddress(const QString& address);

// The file that a page from the disk or one of its frames shows at an address of the local scheme
// (the web profile shows each such document under an address of its own); an empty address for
// any other.
QUrl FileShownAt(const QUrl& address);
// The file of a page from the disk: a file address itself, the file shown at an address of the
// local scheme (FileShownAt); an empty address for any other.
QUrl FileOfLocalPage(const QUrl& address);

// Prepares the web engine (PrepareWebEngineBeforeApplication) and registers the own schemes. A
// program that links the web engine calls it in main() before its QApplication exists.
void RegisterWebSchemes();
// Registers the own schemes with the web engine, and the scheme under which pages from the disk,
// their frames and the files they load show, before the process's first page or profile: what a
// module that brings the web engine calls when it loads (its program called
// PrepareWebEngineBeforeApplication in main()).
void RegisterOwnSchemes();

// Makes the profile of this process an off-the-record one, before the first WebProfile(): for
// tests, which must leave nothing behind.
void UseOffTheRecordProfile();

// The one profile of the process, persistent per user (storage "quorin"), with the program's page
// script in its own world, a handler that refuses every request of the own schemes, UTF-8 as
// the encoding of pages that declare none, and local pages that read no file or site by script,
// load no file whose real path lies outside their own folder, and show themselves, each frame and
// each file they load in an origin of its own.
QWebEngineProfile* WebProfile();

} // namespace platform::webhost
