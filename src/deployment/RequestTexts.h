#pragma once

// Texts of the request text: the XML request definition that request senders
// produce (Base64 of UTF-8 XML, optionally gzip-compressed before the Base64
// step). Request senders must use exactly these element names and texts; the
// sample in tests/app/foundation/fixtures/ shows a complete request.

#include <QLatin1String>

namespace penmark::deployment::request {

// A decoded request text that starts with this prefix is plain XML; any other
// decoded text is taken as gzip data.
inline constexpr QLatin1String XmlPrefix{"<?xml"};

// The root element and its text children.
inline constexpr QLatin1String RootElement{"SigningRequest"};
// Identifier of the request; also the name of each item's identifier element.
inline constexpr QLatin1String Identifier{"RequestId"};
inline constexpr QLatin1String Kind{"Kind"};
inline constexpr QLatin1String Data{"Data"};
inline constexpr QLatin1String KeyPartA{"KeyPartA"};
inline constexpr QLatin1String KeyPartB{"KeyPartB"};
inline constexpr QLatin1String Service2Address{"Service2Address"};
inline constexpr QLatin1String RequestEndpoint{"RequestEndpoint"};
inline constexpr QLatin1String ServerConfiguration{"ServerConfiguration"};
// Integer and boolean children (tolerant: unreadable values count as 0 / false).
inline constexpr QLatin1String Delay{"Delay"};
inline constexpr QLatin1String Flag{"Flag"};
// The two texts of the request's address record.
inline constexpr QLatin1String AddressA{"AddressA"};
inline constexpr QLatin1String AddressB{"AddressB"};
// Date and time of the request, as xs:dateTime ("2024-05-01T14:30:00") or a
// plain date ("2024-05-01").
inline constexpr QLatin1String Date{"Date"};
// Further texts of the definition, and the job text of the request object.
inline constexpr QLatin1String TextA{"TextA"};
inline constexpr QLatin1String TextB{"TextB"};
inline constexpr QLatin1String TextC{"TextC"};
inline constexpr QLatin1String TextD{"TextD"};
inline constexpr QLatin1String JobText{"JobText"};

// The document element and its children.
inline constexpr QLatin1String DocumentElement{"Document"};
inline constexpr QLatin1String FileName{"FileName"};
inline constexpr QLatin1String Title{"Title"};
inline constexpr QLatin1String Description{"Description"};
inline constexpr QLatin1String Content{"Content"};       // Base64
inline constexpr QLatin1String Digest{"Digest"};         // Base64
inline constexpr QLatin1String DigestAlgorithm{"DigestAlgorithm"};
inline constexpr QLatin1String Reference{"Reference"};
inline constexpr QLatin1String Source{"Source"};

// The item list and each signing item's children. An item's identifier uses
// the element name Identifier.
inline constexpr QLatin1String ItemList{"Items"};
inline constexpr QLatin1String Item{"Item"};
inline constexpr QLatin1String PageNumber{"PageNumber"}; // optional int, 1-based
inline constexpr QLatin1String StampX{"StampX"};         // optional int
inline constexpr QLatin1String StampY{"StampY"};         // optional int, from the page top
inline constexpr QLatin1String StampText{"StampText"};   // optional
inline constexpr QLatin1String Order{"Order"};           // optional int
inline constexpr QLatin1String Caption{"Caption"};       // required
inline constexpr QLatin1String Signer{"Signer"};         // required
inline constexpr QLatin1String Role{"Role"};             // required
inline constexpr QLatin1String ItemReference{"ItemReference"}; // required
inline constexpr QLatin1String Note{"Note"};             // optional
inline constexpr QLatin1String StampScale{"StampScale"}; // optional, "0.5"

// The kind whose definition is read from the local file that the document
// element's FileName names (a plain UTF-8 XML request in the files folder).
inline constexpr QLatin1String LocalFileKind{"LocalFile"};

// Stamp text of an item that names none.
inline constexpr QLatin1String DefaultStampText{"Signed electronically"};
// Fixed text given to every signing item.
inline constexpr QLatin1String ItemMarkerText{"device"};

} // namespace penmark::deployment::request
