/*
 * Declares the dataset framework's shared enumerations, the bit-mask option sets, the exception
 * types and the message texts that operations fill with QString::arg. Throwing goes through
 * DatabaseError, which never returns, so callers can put it on any failing path without a fallback
 * value.
 */
#pragma once
// The dataset framework's enumerations. The numbering of TFieldType is part of
// what users see: error texts and the filter's type map quote the numbers.
#include "platform/base/Exceptions.h"

#include <QString>
#include <cstdint>

// The numbering runs from ftUnknown as 0 in declaration order, so inserting a name would shift
// every later number.
enum TFieldType : int {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD, ftDate, ftTime,
    ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle,
    ftTypedBinary, ftCursor, ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet,
    ftOraBlob, ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid
};

enum TDataSetState {
    dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsCalcFields, dsFilter, dsNewValue, dsOldValue, dsCurValue,
    dsBlockRead, dsInternalCalc, dsOpening
};

enum TFieldKind { fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate };

// Stored as one byte per value, like TBookmarkFlag below.
enum TUpdateStatus : uint8_t { usUnmodified, usModified, usInserted, usDeleted };

enum TBookmarkFlag : uint8_t { bfCurrent, bfBOF, bfEOF, bfInserted };

enum TGetMode { gmCurrent, gmNext, gmPrior };
enum TGetResult { grOK, grBOF, grEOF, grError };

enum TDataEvent {
    deFieldChange, deRecordChange, deDataSetChange, deDataSetScroll, deLayoutChange, deUpdateRecord,
    deUpdateState, deCheckBrowseMode, dePropertyChange, deFieldListChange, deFocusControl
};

enum TDataAction { daFail, daAbort, daRetry };

enum TBlobStreamMode { bmRead, bmWrite, bmReadWrite };

// Option sets as bit masks.
enum TLocateOption : unsigned { loCaseInsensitive = 1, loPartialKey = 2 };
using TLocateOptions = unsigned;
// Each option is one bit, so a TFilterOptions value can hold several at once, e.g.
// foCaseInsensitive | foNoPartialCompare gives 3.
enum TFilterOption : unsigned { foCaseInsensitive = 1, foNoPartialCompare = 2 };
using TFilterOptions = unsigned;
// Each option is a distinct power of two, so they combine with | and are tested with &.
enum TIndexOption : unsigned {
    ixPrimary = 1, ixUnique = 2, ixDescending = 4, ixCaseInsensitive = 8, ixExpression = 16, ixNonMaintained = 32
};
using TIndexOptions = unsigned;

// Failures of dataset operations, with the framework's texts.
PV_DECLARE_EXCEPTION(EDatabaseError, Exception);
// Each of the three is a distinct exception type declared by the base library's macro with
// Exception as its base.
PV_DECLARE_EXCEPTION(EVariantError, Exception);
PV_DECLARE_EXCEPTION(ERangeError, Exception);

namespace DbText {
// These are narrow strings; the code in the field classes turns them into text with
// QString::fromLatin1 before filling them.
inline const char *NotEditing = "Dataset is not in edit mode.";
inline const char *DataSetClosed = "Cannot perform this operation on a closed dataset";
inline const char *DataSetOpen = "Cannot perform this operation on an open dataset";
inline const char *DataSetEmpty = "Cannot perform this operation on an empty dataset";
inline const char *DataSetReadOnly = "Cannot modify a read-only dataset";
inline const char *FieldReadOnly = "Field %1 is read only";
inline const char *FieldNotFound = "Field '%1' not found";
inline const char *FieldRequired = "Field '%1' must have a value";
// The placeholders are filled in order by TField::RangeError: the value, the field's display name,
// then the lower and upper bound.
inline const char *FieldRangeError = "%1 is not a valid value for field '%2'. The allowed range is %3 to %4";
inline const char *InvalidFieldValue = "'%1' is not a valid value for field '%2'";
inline const char *DuplicateFieldName = "Duplicate field name '%1'";
inline const char *FieldTypeMismatch = "Type mismatch for field '%1'";
inline const char *NotBrowsing = "Dataset not in browse mode";
inline const char *CircularDataLink = "Circular datalinks are not allowed";
inline const char *SelfReference = "Selfreferencing master/detail relations not allowed.";
inline const char *InvalidCast = "Invalid class typecast";
}

// Declared [[noreturn]], so TField::RangeError and every check that calls it never continue after
// a failure.
[[noreturn]] void DatabaseError(const QString &message);
