#pragma once

#include "remark/core/RemarkRunMonitor.h"

#include <vector>

// The wait dialog of a run: records the progress, stops after a number of steps (words of an
// annotation, remarks and underlines of a removal) when told.
class RecordingMonitor : public RemarkRunMonitor {
public:
    void SetProgress(double fraction) override { progress.push_back(fraction); }
    bool IsStopped() override {
        return stopAfterWords >= 0 && static_cast<int>(progress.size()) >= stopAfterWords;
    }
    bool IsPumpDue() override { return pumpDue; }
    void PumpMessages() override {
        ++pumps;
        pumpsAt.push_back(progress.size());
    }
    void FinishWork() override { ++finished; }

    std::vector<double> progress;
    int stopAfterWords = -1;
    bool pumpDue = true;
    int pumps = 0;
    std::vector<size_t> pumpsAt; // the steps reported by each pump
    int finished = 0;
};
