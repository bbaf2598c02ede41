/*
 * Supplies the monitor's out-of-line destructor and an IsPumpDue that always answers true.
 */
#include "remark/core/RemarkRunMonitor.h"

RemarkRunMonitor::~RemarkRunMonitor() = default;

bool RemarkRunMonitor::IsPumpDue() {
    return true;
}
