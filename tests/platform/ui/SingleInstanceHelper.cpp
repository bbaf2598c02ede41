// The second process of the single-instance tests: single_instance_helper NAME MODE [REQUEST]
//   hold          take the instance; print "first" or "second" and, when first, wait to be killed
//   send REQUEST  hand REQUEST to the first instance; exit 0 handled, 1 refused, 2 no answer
//   send-bad      hand over bytes that are not UTF-8
//   send-long     hand over a request longer than the limit
//   hide          as a hidden start: exit 3 without contact when another instance runs
// Exit 4 when this process turned out to be the first, 5 when the instance could not be set up.
#include "platform/ui/app/SingleInstance.h"

#include <cstdio>
#include <cstring>

#include <QCoreApplication>
#include <QThread>

namespace {

constexpr int kTimeoutMs = 20000;

int Exit(SingleInstance::Answer answer) {
    switch (answer) {
    case SingleInstance::Answer::Handled:
        return 0;
    case SingleInstance::Answer::Refused:
        return 1;
    case SingleInstance::Answer::NoAnswer:
        return 2;
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        return 64;
    }
    SingleInstance instance(QString::fromUtf8(argv[1]));
    const SingleInstance::Start start = instance.Acquire();
    const char* mode = argv[2];
    if (std::strcmp(mode, "hold") == 0) {
        std::printf("%s\n", start == SingleInstance::Start::First ? "first" : "second");
        std::fflush(stdout);
        while (start == SingleInstance::Start::First) {
            QThread::sleep(1);
        }
        return 0;
    }
    if (start == SingleInstance::Start::First) {
        return 4;
    }
    if (start == SingleInstance::Start::Failed) {
        return 5;
    }
    if (std::strcmp(mode, "hide") == 0) {
        return 3;
    }
    QByteArray request;
    if (std::strcmp(mode, "send") == 0 && argc > 3) {
        request = QByteArray(argv[3]);
    } else if (std::strcmp(mode, "send-bad") == 0) {
        request = QByteArray("/tmp/\xFF.txt");
    } else if (std::strcmp(mode, "send-long") == 0) {
        request = "/" + QByteArray(SingleInstance::kMaxRequestBytes, 'a');
    } else if (std::strcmp(mode, "send") != 0) {
        return 64;
    }
    return Exit(instance.SendRawRequest(request, kTimeoutMs));
}
