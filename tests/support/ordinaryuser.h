// Tests of what an ordinary user meets in folders it may not list or write,
// run as root as well.
#pragma once

#include <QFile>
#include <QString>

#include <dirent.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace navello::testing {

// Root may read and write in any folder whatever its mode. While this
// lives, this thread (and the threads it starts) goes by the folders'
// permissions as an ordinary user does: root's rights to pass over them are
// put aside, and given back at the end.
class AsAnOrdinaryUser {
public:
    AsAnOrdinaryUser() {
        if (::geteuid() != 0) {
            active_ = true;
            return;
        }
        if (::syscall(SYS_capget, &header_, saved_) != 0) {
            return;
        }
        __user_cap_data_struct without[2] = {saved_[0], saved_[1]};
        without[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, without) == 0;
        active_ = dropped_;
    }
    ~AsAnOrdinaryUser() {
        if (dropped_) {
            ::syscall(SYS_capset, &header_, saved_);
        }
    }
    AsAnOrdinaryUser(const AsAnOrdinaryUser&) = delete;
    AsAnOrdinaryUser& operator=(const AsAnOrdinaryUser&) = delete;

    bool active() const { return active_; }

private:
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
    bool active_ = false;
};

// Whether this thread can list the folder.
inline bool canList(const QString& dir) {
    DIR* d = ::opendir(QFile::encodeName(dir).constData());
    if (d) {
        ::closedir(d);
    }
    return d != nullptr;
}

}  // namespace navello::testing
