/*
 * Numbers each real file once, in the order paths are first asked for, and builds both its "d" and
 * "r" hosts from that one shared number; separately hands out random one-time passes tied to a
 * path, keeping only the newest kKept.
 */
#include "platform/webhost/LocalFileHosts.h"

#include <random>

namespace platform::webhost {

int LocalFileHosts::NumberOf(const std::string& realPath) {
    // The new number is computed from the size before try_emplace inserts, so the first path gets
    // 1 and the second 2, and a known path keeps its number.
    return numbers_.try_emplace(realPath, static_cast<int>(numbers_.size()) + 1).first->second;
}

std::string LocalFileHosts::DocumentHost(const std::string& realPath) {
    return "d" + std::to_string(NumberOf(realPath));
}

std::string LocalFileHosts::ResourceHost(const std::string& realPath) {
    return "r" + std::to_string(NumberOf(realPath));
}

bool LocalFileHosts::IsDocumentHostOf(const std::string& host, const std::string& realPath) const {
    const auto found = numbers_.find(realPath);
    // A path never numbered is no host's, and the lookup adds no entry.
    return found != numbers_.end() && host == "d" + std::to_string(found->second);
}

std::string LocalFilePasses::Give(const std::string& path) {
    static thread_local std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string pass;
    while (pass.size() < 32) {
        // Each draw gives eight hex digits from its low 32 bits, so four draws fill the 32.
        for (unsigned bits = device(), i = 0; i < 8; ++i, bits >>= 4) {
            pass += kDigits[bits & 15];
        }
    }
    paths_[pass] = path;
    order_.push_back(pass);
    // A pass already taken may still sit in order_; erasing it from paths_ again does nothing.
    if (order_.size() > kKept) {
        paths_.erase(order_.front());
        order_.pop_front();
    }
    return pass;
}

bool LocalFilePasses::Take(const std::string& path, const std::string& pass) {
    const auto found = paths_.find(pass);
    // A wrong path leaves the pass unspent; a match erases it, so a second Take fails.
    if (found == paths_.end() || found->second != path) {
        return false;
    }
    paths_.erase(found);
    return true;
}

} // namespace platform::webhost
