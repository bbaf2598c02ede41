// The look-up program's skin: loading the sample skin beside reading its files whole, decoding its
// pictures with QImage and adding its font to the font database alone (bound 1.5x, and under
// 50 ms: a twentieth of the look-up program's 1 s start).
#include "QtBenchMain.h"
#include "lookup/skin/LookAndFeel.h"
#include "lookup/skin/SkinManager.h"
#include "platform/base/WholeFile.h"

#include <filesystem>
#include <string>

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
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

} // namespace

int main(int argc, char** argv) {
    bench::UseOffscreenPlatform();
    QApplication application(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
