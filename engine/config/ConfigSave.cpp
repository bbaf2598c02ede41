/*
 * Saves a configuration file that several processes write, merging this process's tree with the
 * file's current content against the base text kept from the last read or write. SaveConfigFile
 * returns early for an unchanged tree, takes the shared lock, rereads the file and sets a damaged
 * one aside. It then hands the three trees to MergeConfigTrees, which picks a strategy by
 * ConfigUnits. Units are matched by a key function (element name or the "Name" attribute, ignoring
 * case) and compared by their written text. They are moved, not copied, out of ours and theirs
 * into the result, so both input trees come out stripped.
 */
#include "engine/config/ConfigSave.h"

#include "platform/base/files/FileLock.h"
#include "platform/base/files/Path.h"
#include "platform/base/files/WholeFile.h"

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using UnitKey = CString (*)(const CXML&);

CString ElementName(const CXML& element) {
    return element.GetName();
}

CString GroupName(const CXML& element) {
    return element.GetAttribute("Name");
}

// Returns the first child whose key matches ignoring case, or nullptr; when keys repeat, the later
// children are never found.
CXML* FindUnit(const CXML& parent, const CString& key, UnitKey keyOf) {
    for (int i = 0; i < parent.GetChildCount(); ++i) {
        CXML* child = parent.GetChild(i);
        if (keyOf(*child).CompareNoCase(key) == 0) {
            return child;
        }
    }
    return nullptr;
}

// Two units are the same only when they write identical text, so a difference anywhere inside,
// down to nested children, makes a unit changed.
bool SameUnit(CXML& a, CXML& b) {
    return WrittenConfigText(a) == WrittenConfigText(b);
}

// Matches the attribute name exactly, unlike the case-insensitive unit keys; a null element or an
// absent attribute gives nullopt, which the merge treats as a value in its own right.
std::optional<CString> AttributeOf(const CXML* element, const CString& name) {
    if (element != nullptr) {
        for (int i = 0; i < element->GetAttributeCount(); ++i) {
            const CAttribute& attribute = element->GetAttributeAt(i);
            if (attribute.m_strName == name) {
                return attribute.m_strValue;
            }
        }
    }
    return std::nullopt;
}

void CopyAttributes(const CXML& from, CXML& to) {
    for (int i = 0; i < from.GetAttributeCount(); ++i) {
        to.SetAttribute(from.GetAttributeAt(i).m_strName, from.GetAttributeAt(i).m_strValue);
    }
}

// Each attribute is a unit.
void MergeAttributes(const CXML& ours, const CXML* base, const CXML* theirs, CXML& out) {
    // Names may repeat across the three elements; the check against out below decides each name
    // once.
    std::vector<CString> names;
    for (const CXML* element : {&ours, base, theirs}) {
        for (int i = 0; element != nullptr && i < element->GetAttributeCount(); ++i) {
            names.push_back(element->GetAttributeAt(i).m_strName);
        }
    }
    for (const CString& name : names) {
        if (AttributeOf(&out, name)) {
            continue;
        }
        // A change by this process wins, including adding or removing the attribute; otherwise the
        // file's value is taken. With base Skin="A" and file "B": ours "C" gives "C", ours "A"
        // gives "B", and ours without Skin gives no Skin at all.
        const std::optional<CString> mine = AttributeOf(&ours, name);
        const std::optional<CString> value =
            mine != AttributeOf(base, name) ? mine : AttributeOf(theirs, name);
        if (value) {
            out.SetAttribute(name, *value);
        }
    }
}

// Each child is a unit as a whole: this process's units in its order, then those only the file
// holds in the file's order.
void MergeWholeChildren(CXML& ours, CXML& base, CXML& theirs, CXML& out, UnitKey keyOf) {
    // Picks are collected first and moved afterward, because removing children from ours or theirs
    // would shift the indices these loops walk.
    std::vector<CXML*> picks;
    for (int i = 0; i < ours.GetChildCount(); ++i) {
        CXML* mine = ours.GetChild(i);
        const CString key = keyOf(*mine);
        CXML* before = FindUnit(base, key, keyOf);
        // A unit that is new in ours or changed since the base is ours. An unchanged one takes the
        // file's version, and it is dropped when the file no longer has it.
        CXML* chosen =
            before == nullptr || !SameUnit(*mine, *before) ? mine : FindUnit(theirs, key, keyOf);
        if (chosen != nullptr) {
            picks.push_back(chosen);
        }
    }
    for (int i = 0; i < theirs.GetChildCount(); ++i) {
        CXML* other = theirs.GetChild(i);
        const CString key = keyOf(*other);
        // Only units absent from the base are new in the file; one that is in the base but not in
        // ours was deleted here and stays out.
        if (FindUnit(ours, key, keyOf) == nullptr && FindUnit(base, key, keyOf) == nullptr) {
            picks.push_back(other);
        }
    }
    for (CXML* pick : picks) {
        if (CXML* parent = pick->GetParent()) {
            out.AddChild(parent->RemoveChild(pick));
        }
    }
}

// The options file: the root's children merge attribute by attribute, their children whole.
void MergeOptions(CXML& ours, CXML& base, CXML& theirs, CXML& out) {
    // An empty element stands in for a section missing from the base or the file, so that
    // section's attributes and children count as absent there.
    CXML none;
    std::vector<std::unique_ptr<CXML>> sections;
    for (int i = 0; i < ours.GetChildCount(); ++i) {
        CXML& mine = *ours.GetChild(i);
        CXML* before = FindUnit(base, mine.GetName(), ElementName);
        CXML* other = FindUnit(theirs, mine.GetName(), ElementName);
        // Every section of ours is rebuilt under its own name. If the file dropped a section that
        // ours left unchanged, the section still appears, holding only what ours changed.
        auto section = std::make_unique<CXML>(mine.GetName());
        MergeAttributes(mine, before, other, *section);
        MergeWholeChildren(mine, before != nullptr ? *before : none,
                           other != nullptr ? *other : none, *section, ElementName);
        sections.push_back(std::move(section));
    }
    for (auto& section : sections) {
        out.AddChild(std::move(section));
    }
    for (int i = 0; i < theirs.GetChildCount(); ++i) {
        CXML* other = theirs.GetChild(i);
        if (FindUnit(ours, other->GetName(), ElementName) == nullptr &&
            FindUnit(base, other->GetName(), ElementName) == nullptr) {
            // Removing shifts the later children down one place, so the index steps back to look
            // at the same position again.
            out.AddChild(theirs.RemoveChild(other));
            --i;
        }
    }
}

// "Index" follows the position, so it never counts as a change.
void NumberGroups(CXML& root, bool byPosition) {
    // Called with false on all three inputs before the merge, so a group that only moved writes
    // the same text as in the base and keeps the file's version. Called with true on the result,
    // so each Index ends up equal to its position.
    for (int i = 0; i < root.GetChildCount(); ++i) {
        root.GetChild(i)->SetAttributeInt("Index", byPosition ? i : 0);
    }
}

std::unique_ptr<CXML> ParsedOrEmpty(std::string_view document, const CString& rootName) {
    auto root = std::make_unique<CXML>(rootName);
    // After a failed parse the root is replaced by a fresh empty one, so callers never get a
    // partly parsed tree; an empty document also yields an empty root.
    if (document.empty() || !root->ParseDocument(document, rootName)) {
        root = std::make_unique<CXML>(rootName);
    }
    return root;
}

} // namespace

CString WrittenConfigText(CXML& root) {
    CString text;
    root.Write(text, -1);
    return text;
}

std::unique_ptr<CXML> MergeConfigTrees(CXML& ours, CXML& base, CXML& theirs, ConfigUnits units) {
    // The root's own attributes always come from ours; only its children are merged.
    auto out = std::make_unique<CXML>(ours.GetName());
    CopyAttributes(ours, *out);
    switch (units) {
    case ConfigUnits::Options:
        MergeOptions(ours, base, theirs, *out);
        break;
    case ConfigUnits::GroupsByName:
        // This rewrites the Index attribute in base as well as in ours and theirs.
        NumberGroups(ours, false);
        NumberGroups(base, false);
        NumberGroups(theirs, false);
        MergeWholeChildren(ours, base, theirs, *out, GroupName);
        NumberGroups(*out, true);
        break;
    case ConfigUnits::WholeFile:
        // Ours wins outright here; base and theirs are not consulted.
        while (ours.GetChildCount() > 0) {
            out->AddChild(ours.RemoveChild(ours.GetChild(0)));
        }
        break;
    }
    return out;
}

ConfigSaveResult SaveConfigFile(const ConfigFileSave& save, std::unique_ptr<CXML> ours,
                                const CString& base, std::unique_ptr<CXML>& merged) {
    // Cleared first so that every early return leaves merged null.
    merged.reset();
    const CString oursText = WrittenConfigText(*ours);
    if (oursText == base) {
        return {};
    }
    platform::ExclusiveFileLock lock;
    platform::IoStatus status = lock.Acquire(save.lockPath, save.lockWaitMs);
    if (!status.IsOk()) {
        return status;
    }
    std::string fileBytes;
    status = platform::ReadWholeFile(save.path, fileBytes);
    // A file that does not exist (ENOENT) is a normal case; any other read error ends the save
    // before anything is written.
    const bool missing = !status.IsOk() && status.SystemCode() == ENOENT;
    if (!status.IsOk() && !missing) {
        return status;
    }

    ConfigSaveResult result;
    std::unique_ptr<CXML> baseTree = ParsedOrEmpty(base.view(), save.rootName);
    std::unique_ptr<CXML> theirs;
    if (missing) {
        // A missing file holds nobody's changes.
        theirs = ParsedOrEmpty(base.view(), save.rootName);
    } else {
        theirs = std::make_unique<CXML>(save.rootName);
        // A file cut short is damaged too: a unit it ends inside would be written back whole.
        if (!theirs->ParseDocument(fileBytes, save.rootName) || !theirs->IsComplete()) {
            std::error_code error;
            // The damaged file is renamed rather than overwritten, so its content survives beside
            // the rewritten file; if the rename fails, nothing has been written yet.
            std::filesystem::rename(platform::ToDiskPath(save.path),
                                    platform::ToDiskPath(save.path + ".bak"), error);
            if (error) {
                return platform::IoStatus::FromSystem(error.value(), "rename", save.path);
            }
            result.keptDamaged = true;
            theirs.reset();
        }
    }
    // Without a base (the file was never read) there is nothing to merge against.
    std::unique_ptr<CXML> tree = theirs && !base.IsEmpty()
                                     ? MergeConfigTrees(*ours, *baseTree, *theirs, save.units)
                                     : std::move(ours);
    const CString text = WrittenConfigText(*tree);
    // Comparing with the bytes just read means a merge that reproduces the file leaves it
    // untouched; a missing or set-aside file is always written.
    if (missing || result.keptDamaged || text.view() != fileBytes) {
        status = platform::ReplaceFileAtomically(save.path, text.view());
        if (!status.IsOk()) {
            return status;
        }
    }
    // True when the file contributed something, for example a group another program added, so the
    // written tree differs from what this process held.
    result.othersChanged = text != oursText;
    merged = std::move(tree);
    return result;
}
