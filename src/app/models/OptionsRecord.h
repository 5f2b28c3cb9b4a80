/*
 * Carries the options of the command service as a plain record and answers two lookups in its item
 * list. The field list gives the accessors and the JSON form, while the constructor replaces some
 * type defaults with the record's own start values. FromJson begins from such a newly constructed
 * record, so the same values also fill in for members that the JSON leaves out. The lookups scan
 * the stored items on each call and keep no result, so they follow a later SetOptionItems.
 */
#pragma once

#include "app/models/PlainRecord.h"
#include "app/models/OptionItem.h"
#include "app/models/RecordHelpers.h"
#include "deployment/CommandRecordTexts.h"

namespace penmark {

// Each name here is also the JSON key, so renaming an entry changes the stored form. The optional
// around OptionItems keeps an absent list apart from an empty one: the first is written as null,
// the second as [], and both read back as they were.
#define PENMARK_FIELDS_OptionsRecord(F) \
    F(Member01, QString)                                              \
    F(Member02, QString)                                              \
    F(Member03, QString)                                              \
    F(Member04, QString)                                              \
    F(Member05, QString)                                              \
    F(Member06, QString)                                              \
    F(Member07, bool)                                                 \
    F(Member08, QString)                                              \
    F(Member09, QString)                                              \
    F(Member10, QString)                                              \
    F(Member11, QString)                                              \
    F(Member12, QString)                                              \
    F(Member13, QString)                                              \
    F(Member14, QString)                                              \
    F(Member15, qint32)                                               \
    F(Member16, std::optional<qint64>)                                \
    F(Member17, QString)                                              \
    F(OptionItems, std::optional<QList<std::shared_ptr<OptionItem>>>) \
    F(Member19, QString)                                              \
    F(Member20, bool)                                                 \
    F(Member21, QString)                                              \
    F(Member22, QString)                                              \
    F(Member23, QString)                                              \
    F(Member24, QString)                                              \
    F(Member25, QString)                                              \
    F(Member26, QString)                                              \
    F(Member27, std::optional<qint32>)                                \
    F(Member28, QString)                                              \
    F(Member29, bool)                                                 \
    F(Member30, QString)                                              \
    F(Member31, QString)                                              \
    F(Member32, QString)                                              \
    F(Member33, bool)                                                 \
    F(Member36, qint32)                                               \
    F(Member37, bool)                                                 \
    F(Member38, bool)                                                 \
    F(Member39, bool)                                                 \
    F(Member40, bool)                                                 \
    F(Member41, bool)                                                 \
    F(Member42, bool)                                                 \
    F(Member43, bool)                                                 \
    F(Member44, QString)                                              \
    F(Member45, qint32)                                               \
    F(Member46, qint32)

// Options of the command service.
class OptionsRecord
{
    PENMARK_PLAIN_RECORD(OptionsRecord, PENMARK_FIELDS_OptionsRecord)

public:
    // These values hold only for members missing from the JSON. A member present as null is still
    // read and gets its type's zero value: {} leaves Member36 at 20 and Member07 true, but
    // {"Member36": null, "Member07": null} gives 0 and false.
    OptionsRecord()
    {
        SetMember07(true);
        SetMember36(20);
        SetMember38(true);
        SetMember40(true);
        SetMember45(30);
        SetMember46(2);
    }
    // The Text of the first option item of kind KindA (KindB); null when
    // there is no list or no such item.
    QString LookupA() const { return lookup(deployment::records::KindA); }
    QString LookupB() const { return lookup(deployment::records::KindB); }

private:
    // The first item of the kind decides, even when its Text is null; later ones are not tried.
    // With kinds B, A, A and texts "x", "y", "z", LookupA gives "y" and LookupB gives "x".
    QString lookup(QLatin1String kind) const
    {
        if (!OptionItems())
            return QString();
        // The accessor returns a reference to the member, so the loop walks the stored list
        // without copying it.
        for (const auto& item : *OptionItems()) {
            // An entry can be a null pointer, since a null inside the JSON array reads as one.
            // Qt's == treats a null text as equal to an empty one, so the isNull test rules out an
            // item without a kind before the comparison.
            if (item && !item->ItemKind().isNull() && item->ItemKind() == kind)
                return item->Text();
        }
        return QString();
    }
};

} // namespace penmark
