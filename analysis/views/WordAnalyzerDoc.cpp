#include "analysis/views/WordAnalyzerDoc.h"

#include "analysis/views/SourceRichEditView.h"
#include "analysis/views/TextDialogs.h"
#include "engine/support/FontInstaller.h"
#include "engine/support/PhoneticIpa.h"
#include "platform/base/files/FailureReason.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"
#include "platform/base/text/CodePage.h"
#include "platform/base/text/Utf8Text.h"
#include "platform/ui/app/WinApp.h"
#include "platform/ui/documents/FrameWnd.h"
#include "platform/ui/documents/View.h"
#include "platform/ui/services/ErrorBox.h"
#include "platform/ui/services/UiServices.h"
#include "platform/ui/text/ShownName.h"
#include "platform/ui/text/WidgetText.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <QApplication>
#include <QGuiApplication>
#include <QStatusBar>

namespace {

// The wait cursor for the time of a save.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A text of fewer bytes loads in one piece, its first screen shown within 100 ms (a text of a
// megabyte held the window ≈0.2 s so).
constexpr std::uintmax_t kLoadInOnePieceBelow = 1 << 18;

// Whether a file is read on the GUI thread and loaded in one piece: a regular file of fewer than
// kLoadInOnePieceBelow bytes. A larger one, or one whose size is not known before it is read, is
// read on a worker and loaded in slices under the wait dialog.
bool LoadsInOnePiece(const CString& path) {
    std::error_code error;
    const std::filesystem::path file = platform::ToDiskPath(path);
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    return !error && size < kLoadInOnePieceBelow;
}

// A plain-text file read and split into its format and its text.
struct PlainTextRead {
    platform::IoStatus status;
    PlainTextFile file;
};

PlainTextRead ReadPlainText(const CString& path) {
    std::string bytes;
    PlainTextRead read{platform::ReadWholeFile(path, bytes), {}};
    if (read.status.IsOk()) {
        read.file = ReadPlainTextFile(bytes);
    }
    return read;
}

void ReportOpenFailure(const CString& path, const CString& reason) {
    ShowError(UiServices::Current(), QApplication::activeWindow(),
              Cp936Text("无法打开文件 ") + ShownName(path) + Cp936Text("：") + reason);
}

} // namespace

CSourceRichEditView* CWordAnalyzerDoc::SourceView() const {
    for (CView* view : GetViews()) {
        if (auto* source = dynamic_cast<CSourceRichEditView*>(view)) {
            return source;
        }
    }
    return nullptr;
}

bool CWordAnalyzerDoc::OnOpenDocument(const CString& path) {
    CSourceRichEditView* source = SourceView();
    platform::LoadResult result = platform::LoadResult::Ok;
    if (IsRtfPath(path)) {
        std::string bytes;
        const platform::IoStatus read = platform::ReadWholeFile(path, bytes);
        if (!read.IsOk()) {
            ReportOpenFailure(path, platform::FailureReasonText(read));
            return false;
        }
        m_format = {};
        if (source) {
            result = source->GetBuffer().loadRtf(bytes);
        }
    } else {
        PlainTextRead read;
        if (!source || LoadsInOnePiece(path)) {
            read = ReadPlainText(path);
            if (source && read.status.IsOk() && !read.file.binary) {
                result = source->GetBuffer().loadPlainText(read.file.text, read.file.decodeAs);
            }
        } else {
            // The wait starts before the read, which would hold the window for a large file.
            CLoadWaitDlg wait(QApplication::activeWindow(), m_loadWaitClock);
            result = wait.Run([&](platform::LoadMonitor& monitor) {
                if (!platform::RunBeside([&] { read = ReadPlainText(path); }, monitor)) {
                    return platform::LoadResult::Stopped;
                }
                if (!read.status.IsOk() || read.file.binary) {
                    return platform::LoadResult::Ok; // refused below
                }
                return source->GetBuffer().loadPlainText(read.file.text, read.file.decodeAs,
                                                         &monitor);
            });
        }
        if (result != platform::LoadResult::Stopped && !read.status.IsOk()) {
            ReportOpenFailure(path, platform::FailureReasonText(read.status));
            return false;
        }
        if (read.file.binary) {
            ReportOpenFailure(path, Cp936Text("它不是文本文件（含有零字节）。"));
            return false;
        }
        m_format = read.file.format;
    }
    if (result == platform::LoadResult::TooLong) {
        ShowError(UiServices::Current(), QApplication::activeWindow(),
                  Cp936Text("无法打开文件 ") + ShownName(path) +
                      Cp936Text("：文件太大，文本超过16777215个字符。"));
        return false;
    }
    if (result == platform::LoadResult::Stopped) {
        SetModifiedFlag(false); // the text is empty: nothing to save
        CWinApp* app = AfxGetApp();
        if (CMDIFrameWnd* frame = app != nullptr ? app->GetMainFrame() : nullptr) {
            frame->statusBar()->showMessage(
                ToQString(Cp936Text("已停止打开文件 ") + ShownName(path) + Cp936Text("。")));
        }
        return false;
    }
    if (result == platform::LoadResult::Malformed) {
        UiServices::Current().MessageBox(QApplication::activeWindow(),
                                         Cp936Text("文件的RTF格式有错误，只打开了能够读出的部分。"),
                                         Cp936Text("提示"), MB_OK | MB_ICONWARNING);
    }
    SetModifiedFlag(false);
    return true;
}

void ReportDocumentSaveFailure(const CString& path, const platform::IoStatus& status) {
    ShowError(UiServices::Current(), QApplication::activeWindow(),
              Cp936Text("无法保存文件 ") + ShownName(path) + Cp936Text("：") +
                  platform::FailureReasonText(status));
}

bool CWordAnalyzerDoc::OnSaveDocument(const CString& path) {
    CSourceRichEditView* source = SourceView();
    if (!source) {
        return false;
    }
    // A phonetic remark leaves the phonetic font behind: a Unicode file gets it in IPA.
    const platform::FaceTextRewrite phonetics{
        platform::Utf8ToUtf16(kPhoneticFontFace), [](std::u16string_view codes) {
            return platform::Utf8ToUtf16(PhoneticCodesToIpa(platform::Utf16ToUtf8(codes)));
        }};
    // Under the wait: the text is read from the document on the GUI thread, the event loop served
    // between its paragraphs, then encoded and written on a worker (≈1 s at 16 MB in one hold).
    const platform::TextEncoding encoding = BufferEncodingOf(m_format.encoding);
    platform::IoStatus written;
    CLoadWaitDlg wait(QApplication::activeWindow(), m_loadWaitClock, CLoadWaitDlg::kSaving);
    const platform::LoadResult result = wait.Run([&](platform::LoadMonitor& monitor) {
        const std::optional<std::u16string> text =
            source->GetBuffer().savedText(encoding, &phonetics, &monitor);
        if (!text) {
            return platform::LoadResult::Stopped;
        }
        // A stop while the file is written comes too late: it is written.
        platform::RunBeside(
            [&] {
                written = platform::ReplaceFileAtomically(
                    path, WritePlainTextFile(m_format, platform::EncodeText(*text, encoding)));
            },
            monitor);
        return platform::LoadResult::Ok;
    });
    if (result == platform::LoadResult::Stopped) {
        return false; // nothing written
    }
    if (!written.IsOk()) {
        ReportDocumentSaveFailure(path, written);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CWordAnalyzerDoc::SaveWithType(const CString& path, bool richText) {
    if (!richText) {
        return OnSaveDocument(path);
    }
    CSourceRichEditView* source = SourceView();
    if (!source) {
        return false;
    }
    const platform::IoStatus written =
        platform::ReplaceFileAtomically(path, source->GetBuffer().saveRtf());
    if (!written.IsOk()) {
        ReportDocumentSaveFailure(path, written);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CWordAnalyzerDoc::DoSave(const CString& path, bool replace) {
    static_cast<void>(path); // the type and the file are asked for on every save
    CDlgSelectTextFileType type(QApplication::activeWindow());
    if (type.DoModal() != IDOK) {
        return false;
    }
    const bool richText = type.m_nFileType == 0;
    FileDialogRequest request;
    request.open = false;
    request.title = Cp936Text("另存为");
    request.overwritePrompt = true;
    request.filter = richText ? Cp936Text("RTF格式 (*.rtf)|*.rtf|All Files (*.*)|*.*||")
                              : Cp936Text("文本文件 (*.txt)|*.txt|All Files (*.*)|*.*||");
    request.defaultExtension = richText ? "rtf" : "txt";
    request.initialName = ProposeSaveName(GetPathName(), GetTitle(), replace, richText);
    CString chosen;
    if (!UiServices::Current().ChooseFile(QApplication::activeWindow(), request, chosen)) {
        return false;
    }
    chosen = SavePathFor(chosen, richText);
    bool saved = false;
    {
        const WaitCursor wait;
        saved = SaveWithType(chosen, richText);
    }
    if (!saved) {
        return false;
    }
    if (replace) {
        SetPathName(chosen);
    }
    return true;
}
