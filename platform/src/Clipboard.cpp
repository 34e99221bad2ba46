// The user's clipboard as a folder of files, shared between processes under a lock.
#include "platform/Clipboard.h"

#include "platform/Errors.h"
#include "platform/GlobalMemory.h"
#include "platform/Text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UINT kLastStandardFormat = 0xFF;
// A registered format's number is this base plus its name's line index in the formats file, so the
// third name is 0xC002. Lines must therefore keep their order.
constexpr UINT kFirstRegisteredFormat = 0xC000;

// Only absolute paths are accepted, because a relative one would mean a different folder in each
// working directory. The fallback carries the user id to keep users apart.
std::string StoreFolder() {
    if (const char* folder = std::getenv("VN_CLIPBOARD"); folder && *folder == '/') return folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
        return std::string(runtime) + "/vntools-clipboard";
    return "/tmp/vntools-clipboard-" + std::to_string(getuid());
}

// The store's folder, made when missing; refused when it is not a private
// folder of this user (a link or another owner could show or change the data).
bool PrepareFolder(const std::string& folder) {
    // The result is ignored because an existing folder is the usual case; the check below decides.
    mkdir(folder.c_str(), 0700);
    struct stat status;
    // lstat does not follow a link, so a link fails the folder test. Any group or other permission
    // bit is refused: 0700 passes, 0755 does not.
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != getuid() ||
        (status.st_mode & 077) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    return true;
}

std::string DataFile(const std::string& folder, UINT format) { return folder + "/format-" + std::to_string(format); }

// False means the file could not be opened; an empty file gives true and no bytes.
bool ReadFile(const std::string& path, std::string& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// Written beside and renamed over the old file, so a reader sees all or nothing.
bool WriteFile(const std::string& path, const void* data, size_t size) {
    // The temporary name is fixed, so two writers must not meet here; Set and Register both hold
    // the store's lock when they call.
    const std::string temporary = path + ".new";
    {
        // The stream lives in its own block so that it is flushed and closed before the rename.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size))) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

std::vector<std::string> ReadNames(const std::string& folder) {
    std::vector<std::string> names;
    std::string text;
    if (!ReadFile(folder + "/formats", text)) return names;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) names.push_back(line);
    return names;
}

// This process's side of the clipboard: the lock while it is open and the
// blocks it owns until then.
class ClipboardState {
public:
    // Fails at once when another process holds the lock, instead of waiting. Opening again in the
    // same process succeeds but is not counted, so one Close ends it.
    BOOL Open() {
        std::lock_guard guard(mutex_);
        ForgetInheritedLock();
        if (lock_ >= 0) return TRUE;
        folder_ = StoreFolder();
        if (!PrepareFolder(folder_)) return FALSE;
        // O_CLOEXEC keeps programs started by this process from inheriting the descriptor and with
        // it the lock.
        const int lock = open((folder_ + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) {
            if (lock >= 0) close(lock);
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        lock_ = lock;
        owner_ = getpid();
        return TRUE;
    }
    BOOL Close() {
        std::lock_guard guard(mutex_);
        if (!IsOpenLocked()) return FALSE;
        // Blocks taken by Set or handed out by Get end here, so callers must not use those handles
        // after closing.
        for (HANDLE block : owned_) GlobalFree(block);
        owned_.clear();
        close(lock_);
        lock_ = -1;
        return TRUE;
    }
    // Removes the data files only: registered names keep their numbers, and owned blocks stay
    // valid until Close.
    BOOL Empty() {
        std::lock_guard guard(mutex_);
        if (!IsOpenLocked()) return FALSE;
        for (UINT format : FormatsLocked()) std::remove(DataFile(folder_, format).c_str());
        return TRUE;
    }
    // Copies the block's bytes to the format's file. On success the block belongs to the clipboard
    // and Close frees it; on failure it stays with the caller.
    HANDLE Set(UINT format, HANDLE memory) {
        std::lock_guard guard(mutex_);
        if (!IsOpenLocked()) return nullptr;
        if (memory == nullptr || format == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const SIZE_T size = GlobalSize(memory);
        // An empty block is not locked; the empty string stands in, so null below means only a
        // failed lock.
        const void* bytes = size != 0 ? GlobalLock(memory) : "";
        if (bytes == nullptr) return nullptr;
        const bool written = WriteFile(DataFile(folder_, format), bytes, size);
        if (size != 0) GlobalUnlock(memory);
        if (!written) {
            SetLastErrorFromErrno();
            return nullptr;
        }
        owned_.push_back(memory);
        return memory;
    }
    // Each call returns a new block with its own copy of the data, owned by the clipboard and not
    // by the caller.
    HANDLE Get(UINT format) {
        std::lock_guard guard(mutex_);
        if (!IsOpenLocked()) return nullptr;
        std::string bytes;
        if (!ReadFile(DataFile(folder_, format), bytes)) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return nullptr;
        }
        HANDLE block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        if (block == nullptr) return nullptr;
        if (!bytes.empty()) {
            std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
            GlobalUnlock(block);
        }
        owned_.push_back(block);
        return block;
    }
    std::vector<UINT> Formats() {
        std::lock_guard guard(mutex_);
        return FormatsLocked();
    }
    // Registered names are appended under the store's lock, taken here for a
    // moment when this process does not hold it already.
    UINT Register(const std::string& name) {
        std::lock_guard guard(mutex_);
        ForgetInheritedLock();
        const std::string folder = lock_ >= 0 ? folder_ : StoreFolder();
        if (!PrepareFolder(folder)) return 0;
        // A held lock is reused, because flock through a second open of the file would wait
        // forever for this process's own lock. Otherwise the call below waits its turn, unlike
        // Open.
        const int lock = lock_ >= 0 ? lock_ : open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lock < 0 || (lock != lock_ && flock(lock, LOCK_EX) != 0)) {
            if (lock >= 0) close(lock);
            SetLastErrorFromErrno();
            return 0;
        }
        std::vector<std::string> names = ReadNames(folder);
        // Names match without regard to case, so a second spelling gets the first one's number.
        auto found = std::find_if(names.begin(), names.end(),
                                  [&](const std::string& known) { return lstrcmpiA(known.c_str(), name.c_str()) == 0; });
        // For a new name, found is the end, which gives the index its line will have: with two
        // names known, 0xC002.
        UINT format = kFirstRegisteredFormat + static_cast<UINT>(found - names.begin());
        if (found == names.end()) {
            std::string text;
            for (const std::string& known : names) text += known + "\n";
            text += name + "\n";
            if (!WriteFile(folder + "/formats", text.data(), text.size())) format = 0;
        }
        if (lock != lock_) close(lock);
        return format;
    }

private:
    // A child made by fork shares its parent's lock but has not opened the
    // clipboard itself.
    void ForgetInheritedLock() {
        if (lock_ >= 0 && owner_ != getpid()) {
            // Closing the child's descriptor leaves the parent's lock in force, whereas an
            // explicit unlock would release it for both.
            close(lock_);
            lock_ = -1;
            owned_.clear();
        }
    }
    bool IsOpenLocked() {
        ForgetInheritedLock();
        if (lock_ < 0) SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return lock_ >= 0;
    }
    // The caller must hold mutex_. The result is in ascending order, standard formats before
    // registered ones, and EnumClipboardFormats relies on that for its search.
    std::vector<UINT> FormatsLocked() {
        ForgetInheritedLock();
        std::vector<UINT> formats;
        const std::string folder = lock_ >= 0 ? folder_ : StoreFolder();
        struct stat status;
        for (UINT format = 1; format <= kLastStandardFormat; ++format)
            if (stat(DataFile(folder, format).c_str(), &status) == 0) formats.push_back(format);
        const size_t registered = ReadNames(folder).size();
        for (UINT format = kFirstRegisteredFormat; format < kFirstRegisteredFormat + registered; ++format)
            if (stat(DataFile(folder, format).c_str(), &status) == 0) formats.push_back(format);
        return formats;
    }

    // Guards the fields between threads of this process; the file lock works between processes.
    std::mutex mutex_;
    std::string folder_;
    int lock_ = -1;
    pid_t owner_ = 0;
    std::vector<HANDLE> owned_;
};

ClipboardState& Clipboard() {
    static ClipboardState state;
    return state;
}

}  // namespace

BOOL OpenClipboard(HWND) { return Clipboard().Open(); }
BOOL CloseClipboard() { return Clipboard().Close(); }
BOOL EmptyClipboard() { return Clipboard().Empty(); }
HANDLE SetClipboardData(UINT format, HANDLE memory) { return Clipboard().Set(format, memory); }
HANDLE GetClipboardData(UINT format) { return Clipboard().Get(format); }

BOOL IsClipboardFormatAvailable(UINT format) {
    const std::vector<UINT> formats = Clipboard().Formats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int CountClipboardFormats() { return static_cast<int>(Clipboard().Formats().size()); }

// Returns the next higher format present, starting from 0 and ending with 0. With formats 1 and 13
// stored, 0 gives 1, 1 gives 13 and 13 gives 0.
UINT EnumClipboardFormats(UINT format) {
    const std::vector<UINT> formats = Clipboard().Formats();
    const auto next = std::upper_bound(formats.begin(), formats.end(), format);
    return next != formats.end() ? *next : 0;
}

UINT RegisterClipboardFormatA(LPCSTR name) {
    // A newline would split the name into two lines of the formats file and shift the numbers of
    // later names.
    if (name == nullptr || *name == '\0' || std::strchr(name, '\n') != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Clipboard().Register(name);
}

int GetClipboardFormatNameA(UINT format, LPSTR name, int size) {
    const std::vector<std::string> names = ReadNames(StoreFolder());
    // The lower bound is tested first, since the unsigned subtraction would wrap for smaller
    // formats.
    if (format < kFirstRegisteredFormat || format - kFirstRegisteredFormat >= names.size() || name == nullptr ||
        size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::string& text = names[format - kFirstRegisteredFormat];
    // One byte is kept for the terminator: size 5 cuts a nine-letter name to 4 characters, and 4
    // is returned.
    const size_t length = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
    return static_cast<int>(length);
}
