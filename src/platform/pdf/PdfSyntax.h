#pragma once

#include <QByteArray>
#include <QTransform>

#include <string>

class QPDFObjectHandle;

namespace penmark::pdf {

// Writes PDF objects as text: what the incremental writer appends. Numbers
// are written the same in every locale (no grouping, "." as the decimal
// point, never an exponent).
class PdfSyntax
{
public:
    // The largest magnitude a number may have: the 32-bit integer limit,
    // which is what PDF readers are required to take. A whole number is
    // written without a decimal point, so a larger one becomes an integer
    // that readers reject.
    static constexpr double MaxNumber = 2147483647.0;

    // True when Number can write `value`: finite and within MaxNumber.
    static bool Writable(double value);
    // A real number with at most four decimals, trailing zeros dropped.
    // Throws PdfError when it is not Writable.
    static QByteArray Number(double value);
    static QByteArray Integer(long long value);
    // A name from its qpdf form ("/Name", decoded): the slash, then every byte
    // outside the regular characters as #xx.
    static QByteArray Name(const std::string& name);
    // A string of any bytes, as a hexadecimal string.
    static QByteArray HexString(const std::string& bytes);
    static QByteArray Reference(int number, int generation);
    // The six numbers of a matrix, "a b c d e f".
    static QByteArray Matrix(const QTransform& matrix);
    // True when every number of the matrix is Writable.
    static bool Writable(const QTransform& matrix);

    // Appends `value` as it stands in its document: indirect objects as
    // references, direct ones written out. Throws PdfError for a value that
    // cannot be written (a direct stream).
    static void Append(QByteArray& out, const QPDFObjectHandle& value);
};

} // namespace penmark::pdf
