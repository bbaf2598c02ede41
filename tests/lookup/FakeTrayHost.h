#pragma once

#include "platform/ui/app/TrayHost.h"

#include <memory>
#include <string>
#include <vector>

namespace lookup_test {

// What a fake tray saw and how it behaves; shared, so that it outlives the host.
struct FakeTray {
    bool available = true;
    bool refuseAdd = false;
    std::vector<std::string> operations; // "add <tip>", "modify <tip>", "remove"
};

// A tray host that records its calls and reports the activations a test makes.
class FakeTrayHost final : public TrayHost {
public:
    explicit FakeTrayHost(std::shared_ptr<FakeTray> tray) : tray_(std::move(tray)) {}

    bool IsAvailable() const override { return tray_->available; }
    bool Add(const QIcon&, const QString& tip) override {
        tray_->operations.push_back("add " + tip.toStdString());
        return tray_->available && !tray_->refuseAdd;
    }
    bool Modify(const QIcon&, const QString& tip) override {
        tray_->operations.push_back("modify " + tip.toStdString());
        return tray_->available;
    }
    bool Remove() override {
        tray_->operations.push_back("remove");
        return true;
    }

    void Activate(TrayActivation reason) const { ReportActivation(reason); }
    // A tray appears (again).
    void ComeBack() const {
        tray_->available = true;
        ReportTrayBack();
    }

private:
    std::shared_ptr<FakeTray> tray_;
};

} // namespace lookup_test
