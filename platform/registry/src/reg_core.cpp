/*
 * Each call looks its handle up to get a hive, a path and the access held, then finds the key by
 * that path inside ReadHive or UpdateHive. A handle carries a path and no pointer into the tree,
 * so the path is searched afresh in every callback, and a key deleted meanwhile shows up as
 * ERROR_KEY_DELETED. Callbacks given to UpdateHive set changed to tell it whether they altered the
 * tree. Results come back as LONG error codes, with failures found before the hive is touched
 * returned first.
 */
#include "reg_core.h"

#include "hive_store.h"
#include "key_handles.h"

#include <algorithm>
#include <cstring>

namespace tsreg {
namespace {

// All bits of need must be held, unless MAXIMUM_ALLOWED was asked for at open. A KEY_READ handle
// has KEY_QUERY_VALUE but lacks KEY_SET_VALUE, so it can query and not set.
bool Allows(REGSAM held, REGSAM need) {
    return (held & MAXIMUM_ALLOWED) != 0 || (held & need) == need;
}

// A null sub, or one without parts, gives the base path unchanged, which then names the handle's
// own key.
std::vector<std::string> Joined(const OpenKey& base, const OptText& sub) {
    std::vector<std::string> path = base.path;
    if (sub) {
        for (std::string& part : SplitPath(*sub)) {
            path.push_back(std::move(part));
        }
    }
    return path;
}

} // namespace

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

LONG CopyData(std::span<const uint8_t> data, LPBYTE out, LPDWORD cb) {
    if (cb == nullptr) {
        // Without a count there is no telling how much out can hold, so a buffer alone is refused;
        // asking for neither is fine.
        return out == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
    }
    DWORD size = static_cast<DWORD>(data.size());
    if (out != nullptr) {
        // Nothing is copied in part: 6 bytes of data with *cb at 5 leave out untouched and set *cb
        // to 6.
        if (*cb < size) {
            *cb = size;
            return ERROR_MORE_DATA;
        }
        std::copy(data.begin(), data.end(), out);
    }
    *cb = size;
    return ERROR_SUCCESS;
}

LONG OpenOrCreate(HKEY parent, const OptText& sub, REGSAM access, bool create, PHKEY out,
                  LPDWORD disposition) {
    auto base = LookupHandle(parent);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    if (out == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    *out = nullptr;
    std::vector<std::string> path = Joined(*base, sub);
    LONG result;
    if (!create) {
        result = ReadHive(base->hive, [&](const Key& root) -> LONG {
            // The base is looked up first so that a deleted parent is told apart from a subkey
            // that was never there.
            if (FindKey(root, base->path) == nullptr) {
                return ERROR_KEY_DELETED;
            }
            return FindKey(root, path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
        });
    } else {
        DWORD how = REG_OPENED_EXISTING_KEY;
        result = UpdateHive(base->hive, [&](Key& root, bool& changed) -> LONG {
            Key* key = FindKey(root, base->path);
            if (key == nullptr) {
                return ERROR_KEY_DELETED;
            }
            // An existing key opens without KEY_CREATE_SUB_KEY; the right is needed only when
            // something must be made.
            if (FindKey(root, path) != nullptr) {
                return ERROR_SUCCESS;
            }
            if (!Allows(base->access, KEY_CREATE_SUB_KEY)) {
                return ERROR_ACCESS_DENIED;
            }
            // Starts at the base key and adds the parts below it. With base Software and path
            // Software, A, B, it calls AddSubkey for A and then for B. Parts that exist already go
            // through the same call.
            for (size_t i = base->path.size(); i < path.size(); ++i) {
                key = &key->AddSubkey(path[i]);
            }
            how = REG_CREATED_NEW_KEY;
            changed = true;
            return ERROR_SUCCESS;
        });
        if (result == ERROR_SUCCESS && disposition != nullptr) {
            *disposition = how;
        }
    }
    // The new handle holds the access asked for here, not the parent's, and later calls are
    // checked against it.
    if (result == ERROR_SUCCESS) {
        *out = NewHandle(OpenKey{base->hive, std::move(path), access});
    }
    return result;
}

// The handle passed back may be parent itself, so closing it then closes parent too, unless that
// is a predefined key.
LONG OpenOrCreateSimple(HKEY parent, const OptText& sub, bool create, PHKEY out) {
    if (!sub || SplitPath(*sub).empty()) {
        if (out == nullptr) {
            return ERROR_INVALID_PARAMETER;
        }
        if (!LookupHandle(parent)) {
            return ERROR_INVALID_HANDLE;
        }
        *out = parent;
        return ERROR_SUCCESS;
    }
    return OpenOrCreate(parent, sub, KEY_ALL_ACCESS, create, out, nullptr);
}

LONG Close(HKEY key) {
    // Predefined keys are not closed, so they stay usable afterwards.
    if (IsPredefined(key)) {
        return ERROR_SUCCESS;
    }
    return CloseHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG DeleteKey(HKEY parent, const OptText& sub) {
    auto base = LookupHandle(parent);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    std::vector<std::string> path = Joined(*base, sub);
    // Only a hive's root has no parts. Stopping here also keeps path.size() - 1 below from
    // wrapping.
    if (path.empty()) {
        return ERROR_ACCESS_DENIED; // a hive's root stays
    }
    return UpdateHive(base->hive, [&](Key& root, bool& changed) -> LONG {
        if (FindKey(root, base->path) == nullptr) {
            return ERROR_KEY_DELETED;
        }
        const Key* key = FindKey(root, path);
        if (key == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (!key->subkeys.empty()) {
            return ERROR_ACCESS_DENIED;
        }
        // All parts but the last name the parent. It must exist, since the key below it was just
        // found in the same tree.
        FindKey(root, std::span(path).first(path.size() - 1))->RemoveSubkey(path.back());
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG ReadKey(HKEY handle, REGSAM need, KeyContents& out) {
    auto base = LookupHandle(handle);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(base->access, need)) {
        return ERROR_ACCESS_DENIED;
    }
    return ReadHive(base->hive, [&](const Key& root) -> LONG {
        const Key* key = FindKey(root, base->path);
        if (key == nullptr) {
            return ERROR_KEY_DELETED;
        }
        // Cleared only once the key is found, so a failed call leaves out as it was.
        out.subkeys.clear();
        for (const Key& sub : key->subkeys) {
            out.subkeys.push_back(sub.name);
        }
        out.values = key->values;
        return ERROR_SUCCESS;
    });
}

LONG QueryValue(HKEY handle, const OptText& name, Value& out) {
    auto base = LookupHandle(handle);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(base->access, KEY_QUERY_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    return ReadHive(base->hive, [&](const Key& root) -> LONG {
        const Key* key = FindKey(root, base->path);
        if (key == nullptr) {
            return ERROR_KEY_DELETED;
        }
        // A null name and an empty one both mean the key's default value.
        const Value* value = key->FindValue(name.value_or(""));
        if (value == nullptr) {
            return ERROR_FILE_NOT_FOUND;
        }
        out = *value;
        return ERROR_SUCCESS;
    });
}

LONG SetValue(HKEY handle, const OptText& name, DWORD type, std::vector<uint8_t> data) {
    auto base = LookupHandle(handle);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(base->access, KEY_SET_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    return UpdateHive(base->hive, [&](Key& root, bool& changed) -> LONG {
        Key* key = FindKey(root, base->path);
        if (key == nullptr) {
            return ERROR_KEY_DELETED;
        }
        if (Value* value = key->FindValue(name.value_or(""))) {
            // Compared before the assignments, which would make both sides equal. Writing the same
            // type and data again leaves changed false.
            changed = value->type != type || value->data != data;
            value->type = type;
            value->data = std::move(data);
        } else {
            // New values go at the end, which keeps enumeration in order of creation; a rewrite
            // above keeps its place and stored name.
            key->values.push_back(Value{name.value_or(""), type, std::move(data)});
            changed = true;
        }
        return ERROR_SUCCESS;
    });
}

LONG DeleteValue(HKEY handle, const OptText& name) {
    auto base = LookupHandle(handle);
    if (!base) {
        return ERROR_INVALID_HANDLE;
    }
    if (!Allows(base->access, KEY_SET_VALUE)) {
        return ERROR_ACCESS_DENIED;
    }
    return UpdateHive(base->hive, [&](Key& root, bool& changed) -> LONG {
        Key* key = FindKey(root, base->path);
        if (key == nullptr) {
            return ERROR_KEY_DELETED;
        }
        changed = key->RemoveValue(name.value_or(""));
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

} // namespace tsreg
