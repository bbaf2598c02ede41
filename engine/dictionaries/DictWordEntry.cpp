/*
 * Defines the run-time class records of CDictWordEntry, CDictResultEntry and CDictWordIndex: each
 * gives its class name, versionable schema 2, a factory made by CRuntimeClass::Create for its own
 * type, and CObject's record as its base.
 */
#include "engine/dictionaries/DictWordEntry.h"

const CRuntimeClass CDictWordEntry::runtimeClass("CDictWordEntry", VERSIONABLE_SCHEMA | 2,
                                                 CRuntimeClass::Create<CDictWordEntry>,
                                                 &CObject::runtimeClass);
const CRuntimeClass CDictResultEntry::runtimeClass("CDictResultEntry", VERSIONABLE_SCHEMA | 2,
                                                   CRuntimeClass::Create<CDictResultEntry>,
                                                   &CObject::runtimeClass);
const CRuntimeClass CDictWordIndex::runtimeClass("CDictWordIndex", VERSIONABLE_SCHEMA | 2,
                                                 CRuntimeClass::Create<CDictWordIndex>,
                                                 &CObject::runtimeClass);
