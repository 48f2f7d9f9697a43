#pragma once

#include "core/armed_record_store.h"

namespace tw::test {

// Keeps the record in memory, once its bytes could be made; a test sets `readFault` or `keepFault` to play a damaged or an
// unwritable record, `movable` to refuse moving one aside, and `unchangeable` for a record in a
// folder that cannot be written.
class FakeArmedRecordStore final : public ArmedRecordStore {
public:
    QString path() const override { return QStringLiteral("/state/tellwick/armed.twl"); }
    std::optional<ArmedRecordFault> keep(const ArmedRecord& record) override {
        ++keeps;
        if (keepFault) return keepFault;
        // What the real store cannot write, this one refuses too.
        QByteArray bytes;
        if (auto fault = encodeArmedRecord(record, bytes)) return fault;
        kept = record;
        return std::nullopt;
    }
    void forget() override {
        ++forgets;
        kept.reset();
    }
    std::optional<ArmedRecordFault> read(std::optional<ArmedRecord>& record) override {
        record.reset();
        if (readFault) return readFault;
        record = kept;
        return std::nullopt;
    }
    std::optional<QString> moveAside() override {
        if (!movable) return std::nullopt;
        movedAside = true;
        readFault.reset();
        kept.reset();
        return QStringLiteral("/state/tellwick/armed-damaged.twl");
    }

    std::optional<QString> whyUnchangeable() const override { return unchangeable; }

    std::optional<ArmedRecord> kept;
    std::optional<QString> unchangeable;
    std::optional<ArmedRecordFault> keepFault;
    std::optional<ArmedRecordFault> readFault;
    bool movable = true;
    bool movedAside = false;
    int keeps = 0;
    int forgets = 0;
};

}  // namespace tw::test
