#include "platform/MessageMap.h"

#include <algorithm>

namespace msg {

MessageMap::MessageMap(const MessageMap& base, std::vector<Entry> own) : m_entries(std::move(own))
{
    m_entries.insert(m_entries.end(), base.m_entries.begin(), base.m_entries.end());
}

const Entry* MessageMap::Find(UINT message, int code, UINT id) const
{
    auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.message == message && entry.code == code && entry.firstId <= id && id <= entry.lastId;
    });
    return found != m_entries.end() ? &*found : nullptr;
}

}  // namespace msg
