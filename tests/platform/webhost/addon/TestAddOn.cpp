// An add-on library for the bridge's tests: exports in the add-on string interface, and a slow
// call that the test releases.
#include "platform/webhost/abi/AddOnString.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {
std::atomic<int> slowState{0}; // 0 idle, 1 running, 2 returned
std::atomic<bool> slowReleased{false};
} // namespace

extern "C" {

AddOnChar* Echo(const AddOnChar* argument) {
    return AddOnAllocString(argument, AddOnStringLength(argument));
}

AddOnChar* NullResult(const AddOnChar*) {
    return nullptr;
}

AddOnChar* Slow(const AddOnChar* argument) {
    slowState = 1;
    while (!slowReleased) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    AddOnChar* result = AddOnAllocString(argument, AddOnStringLength(argument));
    slowState = 2;
    return result;
}

// Not exports that pages call: the test's handles on Slow.
int TestSlowState() {
    return slowState;
}

void TestReleaseSlow() {
    slowReleased = true;
}
}
