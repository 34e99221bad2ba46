// Message maps: the messages, commands and notifications a command target
// handles, declared once per class like its automation member table:
//
//     static const msg::MessageMap& Messages()
//     {
//         static const auto map = msg::map<CThing>(CBase::Messages(),
//             msg::command(ID_FILE_OPEN, &CThing::OnFileOpen),
//             msg::commandRange(ID_FIRST, ID_LAST, &CThing::OnPick),
//             msg::message(WM_APP + 4, &CThing::OnSelection));
//         return map;
//     }
//     const msg::MessageMap& GetMessageMap() const override { return Messages(); }
//
// A class's own entries are searched before its base's, so a derived class's
// handler hides the base's for the same message, code and id. The window
// layer adds the entries that need its types (command-UI updates,
// notifications, reflected messages, the window messages' own handlers).
//
// Commands reach a target through CCmdTarget::OnCmdMsg(id, code, extra, info):
//     code CN_COMMAND (0) or a control's notification code   a WM_COMMAND entry
//     code CN_UPDATE_COMMAND_UI, extra the CCmdUI             an update entry
//     code NotifyCode(notification), extra a Notify           a WM_NOTIFY entry
// With info given, a found handler is only reported (info->target), not run.
#pragma once

#include "platform/Base.h"

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

class CCmdTarget;

constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

// Where OnCmdMsg found a handler, when asked only to look.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget;
};

namespace msg {

// The window manager's numbers of the two messages that carry commands and
// notifications; entries for them are looked up by id and code.
constexpr UINT commandMessage = 0x0111;
constexpr UINT notifyMessage = 0x004E;
// A control's own handlers of the messages its parent reflects back to it.
constexpr UINT reflectBase = 0xBC00;

// A notification code as OnCmdMsg takes it, told apart from command codes.
constexpr int NotifyCode(UINT code)
{
    return static_cast<int>(MAKELONG(static_cast<WORD>(code), static_cast<WORD>(notifyMessage)));
}
constexpr bool IsNotifyCode(int code)
{
    return code != CN_UPDATE_COMMAND_UI && HIWORD(static_cast<DWORD>(code)) == notifyMessage;
}

// What a notification handler gets: the header (an NMHDR) and its answer.
struct Notify {
    LRESULT* result;
    void* header;
};

// One message as a handler sees it.
struct Call {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    UINT id = 0;
    int code = 0;
    void* extra = nullptr;
    LRESULT result = 0;
};

// Runs one handler on its target; false when the handler declines, so that
// routing goes on.
using Handler = std::function<bool(CCmdTarget&, Call&)>;

struct Entry {
    UINT message;
    int code;
    UINT firstId;
    UINT lastId;
    Handler handler;
};

class MessageMap {
public:
    MessageMap() = default;
    MessageMap(const MessageMap& base, std::vector<Entry> own);

    // The first entry for message, code and id, or nullptr.
    const Entry* Find(UINT message, int code, UINT id) const;
    // The entry of a plain message (any id, code 0), or nullptr.
    const Entry* Find(UINT message) const { return Find(message, 0, 0); }

private:
    std::vector<Entry> m_entries;
};

namespace detail {

template <class F>
struct MemberClass;
template <class C, class R, class... P>
struct MemberClass<R (C::*)(P...)> {
    using Class = C;
};
template <class C, class R, class... P>
struct MemberClass<R (C::*)(P...) const> {
    using Class = C;
};

template <class C>
C& Target(CCmdTarget& target)
{
    static_assert(std::is_base_of_v<CCmdTarget, C>, "message handlers belong to command targets");
    return static_cast<C&>(target);
}

}  // namespace detail

// An entry declared for the handlers of class C; map<T> checks that T has them.
template <class C>
struct Decl {
    Entry entry;
};

// Entries any id matches: plain messages.
constexpr UINT anyId = 0xFFFFFFFFu;

template <class C>
Decl<C> entry(UINT message, int code, UINT firstId, UINT lastId, Handler handler)
{
    return Decl<C>{Entry{message, code, firstId, lastId, std::move(handler)}};
}

// ON_CONTROL: one notification code of a control, sent with WM_COMMAND.
template <class C>
Decl<C> control(int code, UINT id, void (C::*handler)())
{
    return entry<C>(commandMessage, code, id, id, [handler](CCmdTarget& target, Call&) {
        (detail::Target<C>(target).*handler)();
        return true;
    });
}

// ON_COMMAND: a command (a menu item, a button's click).
template <class C>
Decl<C> command(UINT id, void (C::*handler)())
{
    return control(CN_COMMAND, id, handler);
}

// ON_COMMAND_RANGE: the command's id is passed.
template <class C>
Decl<C> commandRange(UINT firstId, UINT lastId, void (C::*handler)(UINT))
{
    return entry<C>(commandMessage, CN_COMMAND, firstId, lastId, [handler](CCmdTarget& target, Call& call) {
        (detail::Target<C>(target).*handler)(call.id);
        return true;
    });
}

// ON_COMMAND_EX_RANGE: the handler's FALSE lets the command go on to the next target.
template <class C>
Decl<C> commandRangeEx(UINT firstId, UINT lastId, BOOL (C::*handler)(UINT))
{
    return entry<C>(commandMessage, CN_COMMAND, firstId, lastId, [handler](CCmdTarget& target, Call& call) {
        return (detail::Target<C>(target).*handler)(call.id) != FALSE;
    });
}

// ON_COMMAND_EX.
template <class C>
Decl<C> commandEx(UINT id, BOOL (C::*handler)(UINT))
{
    return commandRangeEx(id, id, handler);
}

// ON_MESSAGE: any message, its parameters as they came.
template <class C>
Decl<C> message(UINT message, LRESULT (C::*handler)(WPARAM, LPARAM))
{
    return entry<C>(message, 0, 0, anyId, [handler](CCmdTarget& target, Call& call) {
        call.result = (detail::Target<C>(target).*handler)(call.wParam, call.lParam);
        return true;
    });
}

template <class T, class... C>
MessageMap map(const MessageMap& base, Decl<C>... entries)
{
    static_assert((std::is_base_of_v<C, T> && ...), "a handler of another class in this map");
    static_assert(std::is_same_v<typename detail::MemberClass<decltype(&T::GetMessageMap)>::Class, T>,
                  "a class with a map of its own must answer it from its own GetMessageMap");
    std::vector<Entry> own;
    (own.push_back(std::move(entries.entry)), ...);
    return MessageMap(base, std::move(own));
}

}  // namespace msg
