// The look-up program's skin: loading the sample skin beside reading its files whole, decoding its
// pictures with QImage and adding its font to the font database alone (bound 1.5x, and under
// 50 ms: a twentieth of the look-up program's 1 s start); painting a full-screen frame beside
// drawing one full-screen image (bound 3x).
#include "QtBenchMain.h"
#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinManager.h"
#include "lookup/skin/WindowSkin.h"
#include "platform/base/files/WholeFile.h"

#include <filesystem>
#include <string>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

const std::filesystem::path kSkinFolder = QUORIN_SAMPLE_SKIN;

void BM_LoadSampleSkin(benchmark::State& state) {
    CLookAndFeel look;
    CSkinManager manager(look, nullptr);
    manager.SetSkinPath(CString((kSkinFolder / "skin.xml").string()));
    for (auto _ : state) {
        benchmark::DoNotOptimize(manager.LoadSkin());
    }
}
BENCHMARK(BM_LoadSampleSkin)->Unit(benchmark::kMillisecond);

// Every file of the skin read whole, every picture decoded by QImage and the font added to the
// application's fonts and removed again, as each load does.
void BM_ReadAndDecodeSkinFiles(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(kSkinFolder)) {
            if (!entry.is_regular_file()) {
                continue;
            }
            std::string bytes;
            benchmark::DoNotOptimize(
                platform::ReadWholeFile(CString(entry.path().string()), bytes).IsOk());
            const std::string extension = entry.path().extension().string();
            if (extension == ".bmp" || extension == ".ico") {
                QImage image;
                image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                                   static_cast<int>(bytes.size()),
                                   extension == ".bmp" ? "BMP" : "ICO");
                benchmark::DoNotOptimize(image.isNull());
            } else if (extension == ".ttf") {
                QFontDatabase::removeApplicationFont(QFontDatabase::addApplicationFontFromData(
                    QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))));
            }
        }
    }
}
BENCHMARK(BM_ReadAndDecodeSkinFiles)->Unit(benchmark::kMillisecond);

// A 1920 x 1080 frame of the sample skin painted with its client watermark, beside drawing one
// image of that size (bound 3x).
void BM_PaintFullScreenFrame(benchmark::State& state) {
    CLookAndFeel look;
    CSkinManager manager(look, nullptr);
    manager.SetSkinPath(CString((kSkinFolder / "skin.xml").string()));
    manager.LoadSkin();
    const CWindowSkin* skin = manager.FindWindowSkin("CDialogWithMaxMinBox");
    QImage target(1920, 1080, QImage::Format_RGB32);
    CWindowSkin::FrameState frame;
    frame.size = target.size();
    frame.title = QStringLiteral("Tambel");
    for (auto _ : state) {
        QPainter painter(&target);
        skin->PaintClientBackground(painter, skin->CalcWindowRect(target.rect(), true));
        skin->Paint(painter, frame);
    }
}
BENCHMARK(BM_PaintFullScreenFrame)->Unit(benchmark::kMillisecond);

void BM_DrawFullScreenImage(benchmark::State& state) {
    QImage source(1920, 1080, QImage::Format_RGB32);
    source.fill(Qt::darkBlue);
    QImage target(1920, 1080, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&target);
        painter.drawImage(0, 0, source);
    }
}
BENCHMARK(BM_DrawFullScreenImage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
