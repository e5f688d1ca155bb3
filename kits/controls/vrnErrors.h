/*
 * Declares the in-memory table's exception classes and the message texts thrown with them. The
 * classes form a tree under the framework's database error. Texts with a %1 slot get their
 * argument through QString::arg when they are thrown.
 */
#pragma once
// The in-memory dataset's failures: all are database errors of the framework,
// so a dialog's error handling treats them alike.
#include "platform/data/DbTypes.h"

// Every other class declared here derives from EMemTableError, directly or through one level. A
// handler for EMemTableError therefore catches all of them.
PV_DECLARE_EXCEPTION(EMemTableError, EDatabaseError);
PV_DECLARE_EXCEPTION(EMemTableFatalError, EMemTableError);
// Because it derives from the fatal error, a handler for EMemTableFatalError also catches an
// invalid record.
PV_DECLARE_EXCEPTION(EMemTableInvalidRecord, EMemTableFatalError);
// Duplicate keys derive from EMemTableError but not from the fatal branch, so fatal-only handlers
// let them pass.
PV_DECLARE_EXCEPTION(EMemTableDupKey, EMemTableError);
PV_DECLARE_EXCEPTION(EMemTableFilterError, EMemTableError);
PV_DECLARE_EXCEPTION(EMemTableLocaleError, EMemTableError);
PV_DECLARE_EXCEPTION(EMemTableInvalidLocale, EMemTableLocaleError);

namespace vrnText {
// These are plain Latin-1 texts. The filter code converts them with QString::fromLatin1 before
// filling %1.
inline const char *AtLeastOneField = "There must be at least one field";
inline const char *DatatypeNotSupported = " Datatype %1 not supported.";
inline const char *CounterOutOfRange = "Bookmark counter is out of range. Please close and reopen table.";
inline const char *InvalidRecord = "Invalid record ";
inline const char *InvalidLocale = "Invalid locale. ";
inline const char *TableMustBeClosed = "Table must be closed for this operation.";
inline const char *ChildrenAttached = "Children are attached to this table.";
inline const char *DuplicateKey = "Duplicate index value. Operation aborted.";
inline const char *CantIndex = "Can't index on field %1";
inline const char *MissingIndexFields = "Missing Name or FieldNames in IndexDef!";
inline const char *BookmarkNotFound = "Bookmark %1 not found.";
inline const char *InvalidDimension = "Values variant array has invalid dimension count";
inline const char *MoreFieldsThanValues = "More fields than values";
// The filter evaluator fills %1 with the node's numeric operator code, not with the operator's
// spelling.
inline const char *OperatorNotSupported = "Operator not supported (%1).";
inline const char *UnknownOperator = "Unknown operator (%1)";
// %1 receives the constant's numeric type code from the filter evaluator.
inline const char *UnknownFieldType = "Unknown fieldtype (%1)";
// %1 is the upper-cased function name when a filter function gets fewer arguments than it needs.
inline const char *InvalidParameter = "Invalid or missing parameter for function %1";
inline const char *InvalidFunction = "Invalid function name %1";
inline const char *NoFormat = "No format specified.";
inline const char *NoFieldCount = "Couldnt determine field count for load.";
inline const char *NoDeltaTable = "Delta handler is not assigned to any memorytables.";
inline const char *AttachSelf = "Cant attach memorytable to it self.";
inline const char *AttachToAttachment = "Cant attach to another table which itself is an attachment.";
inline const char *TableAttached = "Table is attached to another table.";
inline const char *TooManyFieldDefs = "Too many fielddefs. Please raise VRN_MAX_FIELDS value.";
inline const char *NeedsVersioning = "Transactioning requires multiversion versioning.";
inline const char *AppendWithStructure = "Records cannot be appended while the structure or the field properties are copied.";
}
