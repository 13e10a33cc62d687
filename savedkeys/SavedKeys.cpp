#include "savedkeys/SavedKeys.h"

namespace saved {

DiaryDay openDiaryDay(const eng::CalendarDate& date) {
    eng::Store& store = eng::Store::instance();
    DiaryDay out;
    out.today = dateString(date);
    out.diaryIndex = kCountDiary.get();
    if (out.diaryIndex < 0 || out.diaryIndex >= kDiaryDayLimit) {
        eng::logLine("coralnest", "saved diary day %d is out of range; starting the diary again", out.diaryIndex);
        out.diaryIndex = 0;
    }
    const bool dayStored = store.hasKey(dateTimeIndexKey(out.diaryIndex));
    const std::string stored = store.getStringForKey(dateTimeIndexKey(out.diaryIndex), out.today);
    const bool sameDay = stored == out.today;
    if (!sameDay) out.diaryIndex += 1;
    if (!store.hasKey(kDiarySplitFrom)) {
        // First start of this build on this store. A day an older build
        // already counted today keeps its stored counts.
        const int splitFrom = dayStored && sameDay ? out.diaryIndex + 1 : out.diaryIndex;
        // Copy every older day, as stored, into the separated form before the
        // first write to the old form can overwrite a day that shares its key.
        eng::Store::Transaction migration(store);
        for (int day = 0; day < splitFrom && day < kMaxMigratedDays; ++day) {
            for (int kind = 1; kind <= kFishKinds; ++kind) {
                const std::string old = fishDiaryKey(kind, day);
                const std::string split = fishDiarySplitKey(kind, day);
                if (store.hasKey(old) && !store.hasKey(split))
                    store.setIntegerForKey(split, store.getIntegerForKey(old, 0));
            }
        }
        store.setIntegerForKey(kDiarySplitFrom, splitFrom);
        migration.commit();
    }
    for (int kind = kFishKinds; kind >= 1; --kind) {
        out.counts.emplace_back(kind, readFishDiary(kind, out.diaryIndex, !sameDay));
    }
    kCountDiary.set(out.diaryIndex);
    store.setStringForKey(dateTimeIndexKey(out.diaryIndex), out.today);
    return out;
}

}  // namespace saved
