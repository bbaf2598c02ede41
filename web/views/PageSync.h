#pragma once

namespace platform::webhost {
class LivePage;
}
class QWebEnginePage;

// Brings the page's changes into its model within one time limit: the model's own changes flushed
// to the page (a page that skipped one is snapshot anew), the changes the page reported,
// then, when the page changed on its own since it last gave its digest, the page's digest of its
// tree compared with the model's, and a new snapshot when they differ (some edits, such as a text
// node split and moved into a new element, can leave the model unlike the page). Waits in a loop
// that takes no user input; false when the page did not answer in time. The mirror's time limit is
// set back to mirrorTimeoutMs afterwards.
bool SyncPageModel(QWebEnginePage& page, platform::webhost::LivePage& mirror, int timeoutMs,
                   int mirrorTimeoutMs);
