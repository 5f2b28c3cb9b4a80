#pragma once

// Texts of the signature data that the receiving service must match.
//
// The signature data is a binary object stream ([MS-NRBF]); the service reads
// its records by the type, library and member names below, and records the
// local submit route has already stored carry them too. Chosen once: never
// change them.

#include <QLatin1String>

namespace penmark::deployment {

// The library that declares the signature records (BinaryLibrary record).
inline constexpr QLatin1String SignatureLibraryName{
    "Penmark.Signing, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"};

// Class names of the three signature records.
inline constexpr QLatin1String SignaturePointTypeName{"Penmark.Signing.SignaturePoint"};
inline constexpr QLatin1String SignatureDataTypeName{"Penmark.Signing.SignatureData"};
inline constexpr QLatin1String SignatureMetadataTypeName{"Penmark.Signing.SignatureMetadata"};

// Member names, in the order the records are written.
inline constexpr QLatin1String SignaturePointX{"X"};
inline constexpr QLatin1String SignaturePointY{"Y"};
inline constexpr QLatin1String SignaturePointPressure{"Pressure"};
inline constexpr QLatin1String SignaturePointTime{"Time"};
inline constexpr QLatin1String SignatureDataPointData{"PointData"};
inline constexpr QLatin1String SignatureDataMetadata{"Metadata"};
inline constexpr QLatin1String SignatureMetadataInputType{"InputType"};
inline constexpr QLatin1String SignatureMetadataManufacturer{"Manufacturer"};
inline constexpr QLatin1String SignatureMetadataModel{"Model"};
inline constexpr QLatin1String SignatureMetadataDeviceId{"DeviceId"};

// The point list travels as the format's growable generic list: a system
// class of this name (the item class and its library in the brackets) with
// the item array, the item count and a change counter as members.
inline constexpr QLatin1String SignaturePointListTypeName{
    "System.Collections.Generic.List`1[[Penmark.Signing.SignaturePoint, Penmark.Signing, "
    "Version=1.0.0.0, Culture=neutral, PublicKeyToken=null]]"};
inline constexpr QLatin1String PointListItems{"_items"};
inline constexpr QLatin1String PointListSize{"_size"};
inline constexpr QLatin1String PointListVersion{"_version"};

// Input-type texts: how the signature was written. They travel as the
// InputType member of the metadata and as the text in front of the point
// data; the empty text means the pointing device was not determined.
inline constexpr QLatin1String InputTypeFinger{"finger"};
inline constexpr QLatin1String InputTypeStylus{"stylus"};
// The input-type text of a signature made with a signing certificate instead
// of a pen (it carries no points).
inline constexpr QLatin1String InputTypeCertificate{"certificate"};

// Member names of a signing item's stamp size: JSON text in the item's size
// bytes, {"Width": 200, "Height": 80} (points). The service that builds the
// signing items writes them; they are read without regard to case.
inline constexpr QLatin1String StampSizeWidth{"Width"};
inline constexpr QLatin1String StampSizeHeight{"Height"};

} // namespace penmark::deployment
