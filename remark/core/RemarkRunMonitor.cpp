#include "remark/core/RemarkRunMonitor.h"

RemarkRunMonitor::~RemarkRunMonitor() = default;
