// Renders the sample skin for a person to look at: the frame of "CDialogWithMaxMinBox" at two
// sizes, active and inactive, with its client watermark, and the sheet of command images, as PNG
// files in the folder given. With --plain it shows a plain Qt dialog of the same size instead, to
// be captured beside them; with --dialog a skinned dialog with the skinned controls that goes
// through its states on a timetable, for screenshots of a live display.
#include "lookup/skin/CoolMenu.h"
#include "lookup/skin/IconButton.h"
#include "lookup/skin/ImageCombo.h"
#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinDialog.h"
#include "lookup/skin/SkinListCtrl.h"
#include "lookup/skin/SkinManager.h"
#include "lookup/skin/SkinTab.h"
#include "lookup/skin/WindowSkin.h"

#include <cstdio>
#include <string>

#include <QApplication>
#include <QDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Clips to the skin's window region so pixels outside it stay white, fills the client background,
// then paints the frame with a fixed title and a 16×16 orange icon.
void RenderFrame(const CWindowSkin& skin, const QSize& size, bool active, const QString& file) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setClipRegion(skin.Region(size));
    skin.PaintClientBackground(painter, skin.CalcWindowRect(QRect(QPoint(0, 0), size), true));
    CWindowSkin::FrameState state;
    state.size = size;
    state.active = active;
    state.title = QStringLiteral("Tambel - look-up");
    state.icon = QImage(16, 16, QImage::Format_ARGB32);
    state.icon.fill(QColor(232, 140, 40));
    skin.Paint(painter, state);
    painter.end();
    image.save(file);
}

void RenderCommandImages(const CLookAndFeel& look, const QString& file) {
    const unsigned commands[] = {5001,  5002,  5003,  5004,  5005,  5006,  5007, 5008,  5009,
                                 5010,  5011,  5021,  5022,  5023,  5024,  5025, 5031,  5032,
                                 5033,  5034,  5035,  5036,  5050,  5051,  5052, 32775, 32779,
                                 32780, 32788, 32790, 32791, 32794, 32806, 32801};
    constexpr int kCell = 64;
    constexpr int kColumns = 9;
    const int count = static_cast<int>(std::size(commands));
    // Rows are rounded up: 34 commands in 9 columns need 4 rows, so the sheet is 576×256.
    QImage sheet(kColumns * kCell, (count + kColumns - 1) / kColumns * kCell, QImage::Format_RGB32);
    sheet.fill(QColor(236, 242, 250));
    QPainter painter(&sheet);
    for (int i = 0; i < count; ++i) {
        const QPoint cell((i % kColumns) * kCell, (i / kColumns) * kCell);
        // Each command image is drawn scaled into 32×32 above and at its own size below, with its
        // id as a label at the foot of the cell.
        painter.drawImage(QRect(cell + QPoint(16, 4), QSize(32, 32)),
                          look.GetImage(look.GetImageIndex(commands[i])));
        painter.drawImage(cell + QPoint(24, 38), look.GetImage(look.GetImageIndex(commands[i])));
        painter.drawText(QRect(cell.x(), cell.y() + 52, kCell, 12), Qt::AlignCenter,
                         QString::number(commands[i]));
    }
    painter.end();
    sheet.save(file);
}

// Shows an unskinned dialog and closes it after the given number of seconds.
int ShowPlainDialog(int seconds) {
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Plain Qt dialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("A plain dialog for comparison")));
    layout->addWidget(new QLineEdit(QStringLiteral("word")));
    layout->addWidget(new QPushButton(QStringLiteral("OK")));
    dialog.resize(420, 300);
    dialog.move(20, 20);
    dialog.show();
    // The timer is tied to the dialog, so it is dropped if the dialog goes first; accept ends
    // exec.
    QTimer::singleShot(seconds * 1000, &dialog, &QDialog::accept);
    return dialog.exec();
}

// The timetable of --dialog, in milliseconds from the start: shown and active, then inactive
// behind another window, its system menu open, maximised, and a converted menu open.
int ShowSkinnedDialog(const char* skinFile) {
    CLookAndFeel look;
    CSkinManager manager(look, nullptr);
    manager.SetSkinPath(skinFile);
    // Problems from the load are ignored here; the controls below only read images and paths from
    // whatever loaded.
    manager.LoadSkin();
    CCoolMenu menus(look);
    // The cool menu gets the same watermark the skin defines for menus.
    menus.SetWatermark(manager.CoolMenuWatermark());

    CSkinDialog dialog(manager);
    dialog.setWindowTitle(QStringLiteral("Tambel - 查词"));
    QWidget* client = dialog.Client();
    auto* tabs = new CSkinTab(client);
    tabs->setGeometry(0, 40, 34, 170);
    tabs->SetTabCount(2);
    tabs->SetTabRect(0, 2, 0, 32, 40);
    tabs->SetTabRect(1, 2, 44, 32, 84);
    for (int tab = 0; tab < 2; ++tab) {
        // Both tabs use the hover and down watermarks with no normal picture; their icons come
        // from commands 5010 and 5011.
        tabs->SetTabImages(tab, CString(), manager.WatermarkPath("LeftPanel.SkinTab.Hover"),
                           manager.WatermarkPath("LeftPanel.SkinTab.Down"));
        tabs->SetTabIcon(tab, look.GetImage(look.GetImageIndex(5010 + static_cast<unsigned>(tab))));
    }
    tabs->SetCurSel(0);
    const unsigned buttons[] = {5006, 5007, 5008};
    for (int i = 0; i < 3; ++i) {
        auto* button = new CIconButton(client);
        button->setGeometry(4 + 20 * i, 10, 18, 18);
        button->SetIcon(look.GetImage(look.GetImageIndex(buttons[i])));
        // The three small buttons at the top are drawn transparent, unlike the look-up button.
        button->DrawTransparent();
    }
    auto* lookUp = new CIconButton(client);
    lookUp->setGeometry(280, 6, 60, 26);
    lookUp->setText(QStringLiteral("查找"));
    lookUp->SetIcon(look.GetImage(look.GetImageIndex(5008)));
    auto* sources = new CImageCombo(look, client);
    sources->setGeometry(70, 8, 200, 22);
    sources->addItem(QStringLiteral("本地词典"));
    sources->SetItemData(0, 1001);
    sources->addItem(QStringLiteral("在线词典"));
    sources->SetItemData(1, 3001);
    auto* list = new CSkinListCtrl(client);
    list->setGeometry(40, 40, 150, 170);
    list->InsertColumn(0, "word", LVCFMT_LEFT, 140);
    for (const char* word : {"apple", "banana", "cherry", "date"}) {
        list->InsertItem(list->GetItemCount(), word);
    }
    list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    auto* label = new QLabel(QStringLiteral("释义"), client);
    label->setGeometry(200, 40, 140, 20);
    dialog.resize(360, 230);
    dialog.ApplySkin("CDialogWithMaxMinBox", 0, false);
    dialog.SetResizable(true);
    dialog.move(40, 40);
    dialog.show();
    dialog.activateWindow();

    QWidget other;
    QMenu menu;
    // An entry with id 0 marks a separator; the other actions carry their command id as object
    // name.
    for (const auto& [text, id] : {std::pair{"查找(&L)", 32791},
                                   {"发音(&S)\tCtrl+S", 32788},
                                   {"复制(&C)", 32779},
                                   {"", 0},
                                   {"退出(&X)", 32806}}) {
        if (id == 0) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(QString::fromUtf8(text));
        action->setObjectName(QString::number(id));
    }
    // The first entry is checked before ConvertMenu, so the converted menu shows a check mark.
    menu.actions().constFirst()->setCheckable(true);
    menu.actions().constFirst()->setChecked(true);
    menus.ConvertMenu(&menu);

    // The lambdas hold references to locals of this function; quitting at 17000 ms ends exec
    // before those go out of scope.
    QTimer::singleShot(5000, [&other] {
        other.setWindowTitle(QStringLiteral("other"));
        other.setGeometry(600, 500, 200, 120);
        other.show();
        other.activateWindow();
    });
    QTimer::singleShot(8000, [&] {
        other.hide();
        dialog.activateWindow();
        // Opens the dialog's system menu just below its top-left corner, in screen coordinates.
        dialog.SystemMenu()->popup(dialog.mapToGlobal(QPoint(6, 24)));
    });
    QTimer::singleShot(11000, [&] {
        dialog.SystemMenu()->hide();
        dialog.showMaximized();
    });
    QTimer::singleShot(14000, [&] {
        dialog.showNormal();
        menu.popup(QPoint(420, 120));
    });
    QTimer::singleShot(17000, &QCoreApplication::quit);
    return QApplication::exec();
}

} // namespace

// The --plain and --dialog options are tested before the general case, so with three arguments
// they are never taken as a skin file path.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--plain") {
        // Plain mode returns 0 whatever the dialog's result.
        ShowPlainDialog(std::stoi(argv[2]));
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--dialog") {
        return ShowSkinnedDialog(argv[2]);
    }
    // Any other argument count prints the usage and exits with 2.
    if (argc != 3) {
        std::fprintf(
            stderr,
            "usage: skin_shots SKIN_FILE OUTPUT_FOLDER | --plain SECONDS | --dialog SKIN_FILE\n");
        return 2;
    }
    CLookAndFeel look;
    CSkinManager manager(look, nullptr);
    manager.SetSkinPath(argv[1]);
    // Problems are printed, but rendering goes on; only a missing CDialogWithMaxMinBox skin fails
    // with 1.
    for (const SkinProblem& problem : manager.LoadSkin()) {
        std::fprintf(stderr, "%s: %s\n", problem.element.GetString(), problem.why.GetString());
    }
    const CWindowSkin* skin = manager.FindWindowSkin("CDialogWithMaxMinBox");
    if (!skin) {
        std::fprintf(stderr, "no window skin for CDialogWithMaxMinBox\n");
        return 1;
    }
    // The folder comes in the local 8-bit encoding, and file names are joined with a slash.
    const QString folder = QString::fromLocal8Bit(argv[2]) + "/";
    RenderFrame(*skin, QSize(420, 300), true, folder + "frame-420x300-active.png");
    RenderFrame(*skin, QSize(420, 300), false, folder + "frame-420x300-inactive.png");
    RenderFrame(*skin, QSize(640, 420), true, folder + "frame-640x420-active.png");
    RenderFrame(*skin, QSize(640, 420), false, folder + "frame-640x420-inactive.png");
    // The about-box frame is rendered only when the skin defines it.
    if (const CWindowSkin* about = manager.FindWindowSkin("CAboutDlg")) {
        RenderFrame(*about, QSize(320, 180), true, folder + "about-320x180-active.png");
    }
    RenderCommandImages(look, folder + "command-images.png");
    return 0;
}
