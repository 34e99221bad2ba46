// A program that exits while a thread of its own is still ending: the thread
// lets go of its device context and image list, and asks for a shared picture
// and a window class made to measure, only once the program's static objects
// are gone. The process-wide tables behind them must still be there. Exits 0
// once the thread has ended whole; a crash or 1 otherwise.
#include "platform/Threads.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/Images.h"
#include "platform/ui/Wnd.h"

#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>

namespace {

sem_t objectsMade;
sem_t staticsGone;
sem_t threadGone;

// Made on the thread after the window layer's own thread objects, so ended
// before them: its end waits until the process's exit has destroyed the
// static objects.
struct LateRelease {
    HDC context = nullptr;
    HIMAGELIST list = nullptr;
    ~LateRelease() {
        sem_wait(&staticsGone);
        DeleteDC(context);
        ImageList_Destroy(list);
        LoadIconA(nullptr, IDI_APPLICATION);
        AfxRegisterWndClass(CS_DBLCLKS);
    }
};

// Made first on the thread, so ended last.
struct EndSignal {
    ~EndSignal() { sem_post(&threadGone); }
};

DWORD EndLate(LPVOID) {
    thread_local EndSignal end;
    (void)end;
    thread_local LateRelease late;
    late.context = CreateCompatibleDC(nullptr);
    late.list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    sem_post(&objectsMade);
    return 0;
}

// Registered before any table exists, so it runs after every table's end.
void AfterStatics() {
    sem_post(&staticsGone);
    timespec deadline{};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 10;
    _exit(sem_timedwait(&threadGone, &deadline) == 0 ? 0 : 1);
}

}  // namespace

int main() {
    std::atexit(&AfterStatics);
    sem_init(&objectsMade, 0, 0);
    sem_init(&staticsGone, 0, 0);
    sem_init(&threadGone, 0, 0);
    // The tables in use before the thread starts, as in a program that drew.
    DeleteDC(CreateCompatibleDC(nullptr));
    ImageList_Destroy(ImageList_Create(16, 16, ILC_COLOR32, 1, 1));
    LoadIconA(nullptr, IDI_APPLICATION);
    AfxRegisterWndClass(0);
    if (CreateThread(nullptr, 0, &EndLate, nullptr, 0, nullptr) == nullptr)
        return 1;
    sem_wait(&objectsMade);
    return 0;
}
