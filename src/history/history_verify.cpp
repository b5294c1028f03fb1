/*
 * Checks that the stored entries still form the chain they were recorded in, and words the result.
 * VerifyHistoryChain() first reads the head file, if one is named, then passes the rows in id
 * order to Walk, which recomputes each link and writes the first break into the shared ChainCheck.
 * The given head and the head file's value are compared during the walk; whether the head is
 * missing or the newest entries are gone can be told only after it. ChainCheckText() and
 * ChainCheckWords() turn the finished ChainCheck into English or translated text.
 */
#include "history/history_verify.h"

#include "base/texts.h"
#include "history/history_chain.h"
#include "history/history_columns.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSqlQuery>

#include <optional>
#include <vector>

namespace {

/// One entry as the walk sees it: its raw values and what the chain needs of them.
struct Row
{
    // Holds every column in the order of HistoryColumns(), since the link is computed over the raw
    // values and indexOf() finds a column by its position.
    std::vector<QVariant> values;
    qint64 id = 0;
    qint64 seq = 0;
    QString chain;
    bool beforeAudit = false;
    bool clockChange = false;

    // Computes the chain value this row's content gives when it comes after `previous`. Taking the
    // predecessor as an argument lets judge() test a row against a place other than the one it
    // stands in.
    QString linkedTo(const QString& previous) const
    {
        return HistoryChain::link(HistoryChain::content(values), previous);
    }
};

// Works only while the enumerators number the columns in the order of HistoryColumns(), which is
// also the order of the SELECT.
int indexOf(HistoryColumn column)
{
    return static_cast<int>(column);
}

/// The newest line of a head file, read from its end with a bound: "time seq chain id".
bool readHeadFile(const QString& path, ChainCheck& check)
{
    constexpr qint64 kTail = 4096;
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        check.error = QStringLiteral("the head file %1 cannot be read: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    const qint64 size = file.size();
    // Only the last 4096 bytes are read, however long the file has grown: with 10000 bytes,
    // reading starts at 5904. A shorter file is read from its beginning.
    file.seek(std::max<qint64>(0, size - kTail));
    const QList<QByteArray> lines = file.read(kTail).split('\n');
    // Goes from the last line backwards. The empty piece behind a final newline has fewer than
    // three parts and is skipped, as is a line whose place is no number or whose value is no head
    // text; the search then goes on with the line before.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QList<QByteArray> parts = it->trimmed().split(' ');
        if (parts.size() < 3)
            continue;
        bool ok = false;
        check.headFileSeq = parts.at(1).toLongLong(&ok);
        check.headFileChain = QString::fromLatin1(parts.at(2));
        if (ok && HistoryChain::isHeadText(check.headFileChain))
            return true;
    }
    check.error =
        QStringLiteral("the head file %1 holds no head").arg(QDir::toNativeSeparators(path));
    return false;
}

/// The walk: each row is judged with the row after it at hand.
class Walk
{
  public:
    Walk(TransferHistory& history, ChainCheck& check, const QString& expectedHead)
        : m_history(history), m_check(check), m_expectedHead(expectedHead)
    {
    }

    // Judging lags one row behind reading: the new row serves as lookahead for the pending one and
    // then takes its place. Only two rows are held at a time, whatever the length of the history.
    void take(Row row)
    {
        if (m_pending)
            judge(*m_pending, &row);
        m_pending = std::move(row);
    }
    // Judges the last row, which has no successor. Without this call the newest entry would be
    // neither counted nor checked.
    void end()
    {
        if (m_pending)
            judge(*m_pending, nullptr);
        m_pending.reset();
    }
    bool failed() const { return m_failed; }

  private:
    void judge(const Row& r, const Row* next)
    {
        // The counters and the head are kept up for every row, even behind a break, so they
        // describe the whole history and the head ends up as the newest row.
        ++m_check.entries;
        m_check.head = {r.id, r.seq, r.chain};
        if (r.beforeAudit)
            ++m_check.beforeAudit;
        if (r.clockChange)
            ++m_check.clockChanges;
        // Only the first break is reported. Behind it m_expected and m_previous no longer advance,
        // so further comparisons would say nothing.
        if (m_broken)
            return;
        // A row passes when it holds the next place and its content, linked to the value before,
        // gives its stored chain value. The first row has to hold place 1.
        if (r.seq == m_expected && r.chain == r.linkedTo(m_previous)) {
            passed(r);
            return;
        }
        m_broken = true;
        m_check.at = r.id;
        using V = ChainCheck::Verdict;
        // Tells whether the next row would fit at place `seq` right after `previous`, that is,
        // whether the chain goes on when the current row is left out.
        const auto nextFollows = [&](qint64 seq, const QString& previous) {
            return next && next->seq == seq && next->chain == next->linkedTo(previous);
        };
        if (r.seq <= 0 || r.chain.isEmpty()) {
            m_check.verdict = V::Inserted;
        } else if (r.seq > m_expected) {
            // A gap: the missing place is looked for further on. With places 1, 3, 2 the row at 3
            // finds place 2 behind it, so the rows were reordered. With 1, 2, 5 nothing holds
            // place 3, so 3 to 4 count as removed.
            const qint64 moved = idAtPlace(m_expected, r.id);
            if (moved > 0) {
                m_check.verdict = V::Reordered;
                m_check.movedId = moved;
                m_check.toSeq = m_expected;
            } else {
                m_check.verdict = V::Removed;
                m_check.fromSeq = m_expected;
                m_check.toSeq = r.seq - 1;
            }
        } else if (r.seq < m_expected) {
            // A place that was taken already: a row put in (a copy, perhaps) when what follows
            // goes on from the chain as it was, or behind the newest; else moved here.
            m_check.verdict =
                !next || nextFollows(m_expected, m_previous) ? V::Inserted : V::Reordered;
            m_check.toSeq = r.seq;
        } else if (nextFollows(m_expected, m_previous)) {
            // The place is right but the value is not, and the next row claims the same place and
            // fits it. With places 1, 2, 3, 3 where the second 3 links to 2, the first 3 is the
            // extra row.
            m_check.verdict = V::Inserted;
        } else {
            // Its content no longer gives its chain value, whether or not the next one still
            // follows from that value.
            m_check.verdict = V::Changed;
        }
    }

    void passed(const Row& r)
    {
        m_previous = r.chain;
        ++m_expected;
        // Keeps the first match, as a head given by its first digits could fit more than one
        // entry.
        if (m_check.headId == 0 && HistoryChain::matchesHead(r.chain, m_expectedHead)) {
            m_check.headId = r.id;
            m_check.headSeq = r.seq;
        }
        // Compared when the walk reaches the place the head file names. The walk goes on
        // afterwards, and a break found later replaces this verdict, because judge() sets its own
        // without looking at the old one.
        if (m_check.headFileSeq == r.seq && !m_check.headFileChain.isEmpty() &&
            r.chain.compare(m_check.headFileChain, Qt::CaseInsensitive) != 0 &&
            m_check.verdict == ChainCheck::Verdict::Intact)
            m_check.verdict = ChainCheck::Verdict::HeadFileDiffers;
    }

    /// The id of the entry that holds place `seq` of the chain beyond `after`; 0 for none.
    qint64 idAtPlace(qint64 seq, qint64 after)
    {
        qint64 id = 0;
        // Runs from within the row callback of the walk's own SELECT, so the history has to allow
        // a second query meanwhile. A failure returns 0, which judge() takes for a removal;
        // m_failed then turns the whole result into Failed.
        if (!m_history.query(QStringLiteral("SELECT id FROM entries WHERE seq = ? AND id > ? "
                                            "ORDER BY id LIMIT 1"),
                             {seq, after}, [&id](const QSqlQuery& q) {
                                 id = q.value(0).toLongLong();
                                 return false;
                             }))
            m_failed = true;
        return id;
    }

    TransferHistory& m_history;
    ChainCheck& m_check;
    QString m_expectedHead;
    std::optional<Row> m_pending;
    QString m_previous;
    qint64 m_expected = 1;
    bool m_broken = false;
    bool m_failed = false;
};

// Groups digits by the default locale, so 12345 reads 12.345 in German. It is used for counts;
// entry ids and chain places go in ungrouped.
QString number(qint64 n)
{
    return QLocale().toString(n);
}

// A text's key below "history.chain." and its German wording. The placeholders are filled by
// position in ChainCheckWords(), so their numbering has to agree with the arguments there.
struct Word
{
    const char* key;
    const char* german;
};

constexpr Word kIntact{"intact", "%1 Einträge, Kette intakt, Kopf %2"};
constexpr Word kEmpty{"empty", "Der Verlauf hat noch keinen Eintrag."};
constexpr Word kChanged{"changed", "Eintrag #%1 wurde nachträglich geändert."};
constexpr Word kRemoved{"removed",
                        "Vor Eintrag #%1 fehlen Einträge (Kettenplätze %2 bis %3): gelöscht."};
constexpr Word kInserted{"inserted", "Eintrag #%1 wurde nachträglich eingefügt."};
constexpr Word kReordered{"reordered",
                          "Eintrag #%1 steht nicht an seinem Platz; die Einträge wurden "
                          "umgeordnet."};
constexpr Word kHeadUnknown{"headunknown",
                            "Die Kette ist in sich intakt, aber der Kopf %1 kommt in ihr nicht "
                            "vor: der Verlauf wurde neu geschrieben oder ist ein anderer."};
constexpr Word kHeadFound{"headfound", "Der Kopf %1 ist Eintrag #%2 (Kettenplatz %3)."};
constexpr Word kHeadFileDiffers{"headfilediffers",
                                "Die Kette ist in sich intakt, aber die Kopfdatei nennt an "
                                "Kettenplatz %1 einen anderen Wert: der Verlauf wurde neu "
                                "geschrieben."};
constexpr Word kTruncated{"truncated",
                          "Die Kopfdatei nennt Kettenplatz %1, der Verlauf endet bei %2: "
                          "die neuesten Einträge fehlen."};
constexpr Word kBeforeAudit{"beforeaudit", "%1 Einträge von vor Beginn des Prüfpfads"};
constexpr Word kClock{"clock", "%1 Uhrumstellungen"};

// AskChainCheckTexts() goes through this list, so a new Word has to be entered here too or it will
// not be asked for.
constexpr const Word* kWords[] = {&kIntact,          &kEmpty,     &kChanged,     &kRemoved,
                                  &kInserted,        &kReordered, &kHeadUnknown, &kHeadFound,
                                  &kHeadFileDiffers, &kTruncated, &kBeforeAudit, &kClock};

QString word(const Texts& texts, const Word& w)
{
    return texts.window(QStringLiteral("history.chain.") + QLatin1String(w.key),
                        QString::fromUtf8(w.german));
}

} // namespace

ChainCheck VerifyHistoryChain(TransferHistory& history, const QString& expectedHead,
                              const QString& headFile)
{
    ChainCheck check;
    check.givenHead = expectedHead;
    // A head file that was named but cannot be used ends the check before any entry is read,
    // rather than giving a verdict without that comparison.
    if (!headFile.isEmpty() && !readHeadFile(headFile, check)) {
        check.verdict = ChainCheck::Verdict::Failed;
        return check;
    }
    QStringList names;
    for (const HistoryColumnInfo& c : HistoryColumns())
        names << QLatin1String(c.name);
    Walk walk(history, check, expectedHead);
    const int columns = static_cast<int>(HistoryColumns().size());
    // The order by id is what the check rests on: places have to rise by one along it, and a row
    // out of step is reported as a break.
    const bool read = history.query(
        QStringLiteral("SELECT %1 FROM entries ORDER BY id").arg(names.join(", ")), {},
        [&](const QSqlQuery& q) {
            Row row;
            row.values.reserve(static_cast<std::size_t>(columns));
            for (int i = 0; i < columns; ++i)
                row.values.push_back(q.value(i));
            row.id = row.values[indexOf(HistoryColumn::Id)].toLongLong();
            row.seq = row.values[indexOf(HistoryColumn::Seq)].toLongLong();
            row.chain = row.values[indexOf(HistoryColumn::Chain)].toString();
            row.beforeAudit = row.values[indexOf(HistoryColumn::BeforeAudit)].toLongLong() != 0;
            row.clockChange = row.values[indexOf(HistoryColumn::ClockChange)].toLongLong() != 0;
            walk.take(std::move(row));
            return true;
        });
    walk.end();
    // A query that failed midway leaves a verdict based on part of the rows, so Failed replaces
    // whatever the walk found.
    if (!read || walk.failed()) {
        check.verdict = ChainCheck::Verdict::Failed;
        check.error = history.error();
        return check;
    }
    if (!check.intact())
        return check;
    // These two apply to a chain without a break. A given head that was not found goes before
    // missing entries. For the latter, a head file naming place 120 while the newest entry holds
    // 117 gives Truncated; a head file that is behind the newest entry is fine, as its place was
    // compared during the walk.
    if (!expectedHead.isEmpty() && check.headId == 0)
        check.verdict = ChainCheck::Verdict::HeadUnknown;
    else if (check.headFileSeq > check.head.seq)
        check.verdict = ChainCheck::Verdict::Truncated;
    return check;
}

QString ChainCheckText(const ChainCheck& c)
{
    using V = ChainCheck::Verdict;
    QString text;
    switch (c.verdict) {
    case V::Intact:
        // The extra lines below are added only when they have something to report, so a plain
        // result stays one line.
        text = QStringLiteral("%1 entries, chain intact, head %2")
                   .arg(c.entries)
                   .arg(c.head.chain.isEmpty() ? QStringLiteral("-") : c.head.chain);
        if (c.beforeAudit > 0)
            text += QStringLiteral("\n%1 entries recorded before the audit trail began")
                        .arg(c.beforeAudit);
        if (c.clockChanges > 0)
            text += QStringLiteral("\n%1 entries with a clock set back").arg(c.clockChanges);
        if (c.headId > 0)
            text += QStringLiteral("\nthe given head %1 is entry %2 (place %3 of the chain)")
                        .arg(c.givenHead)
                        .arg(c.headId)
                        .arg(c.headSeq);
        return text;
    case V::Changed:
        return QStringLiteral("entry %1 was changed after it was recorded: the chain breaks "
                              "there")
            .arg(c.at);
    case V::Removed:
        return QStringLiteral("entries were removed before entry %1: places %2 to %3 of the "
                              "chain are missing")
            .arg(c.at)
            .arg(c.fromSeq)
            .arg(c.toSeq);
    case V::Inserted:
        return QStringLiteral("entry %1 was inserted: it was never recorded in that place")
            .arg(c.at);
    case V::Reordered:
        return QStringLiteral("entry %1 stands out of its place: the entries were reordered")
            .arg(c.at);
    case V::HeadUnknown:
        return QStringLiteral("the chain of %1 entries is whole in itself (head %2), but the "
                              "given head is not in it: the history was rewritten, or it is "
                              "another one")
            .arg(c.entries)
            .arg(c.head.chain);
    case V::HeadFileDiffers:
        return QStringLiteral("the chain of %1 entries is whole in itself, but the head file "
                              "has another value at place %2: the history was rewritten")
            .arg(c.entries)
            .arg(c.headFileSeq);
    case V::Truncated:
        return QStringLiteral("the head file names place %1 of the chain, but the history ends "
                              "at place %2: its newest entries were removed")
            .arg(c.headFileSeq)
            .arg(c.head.seq);
    case V::Failed:
        return c.error;
    }
    return {};
}

QString ChainCheckWords(const ChainCheck& c, const Texts& texts)
{
    using V = ChainCheck::Verdict;
    switch (c.verdict) {
    case V::Intact: {
        // An empty history has no head to show and gets its own sentence instead of a count of 0.
        if (c.entries == 0)
            return word(texts, kEmpty);
        QStringList lines = {word(texts, kIntact).arg(number(c.entries), c.head.chain)};
        if (c.beforeAudit > 0)
            lines << word(texts, kBeforeAudit).arg(number(c.beforeAudit));
        if (c.clockChanges > 0)
            lines << word(texts, kClock).arg(number(c.clockChanges));
        if (c.headId > 0)
            lines << word(texts, kHeadFound).arg(c.givenHead).arg(c.headId).arg(c.headSeq);
        return lines.join(QLatin1Char('\n'));
    }
    case V::Changed:
        return word(texts, kChanged).arg(c.at);
    case V::Removed:
        return word(texts, kRemoved).arg(c.at).arg(c.fromSeq).arg(c.toSeq);
    case V::Inserted:
        return word(texts, kInserted).arg(c.at);
    case V::Reordered:
        return word(texts, kReordered).arg(c.at);
    case V::HeadUnknown:
        return word(texts, kHeadUnknown).arg(c.givenHead);
    case V::HeadFileDiffers:
        return word(texts, kHeadFileDiffers).arg(c.headFileSeq);
    case V::Truncated:
        return word(texts, kTruncated).arg(c.headFileSeq).arg(c.head.seq);
    case V::Failed:
        return c.error;
    }
    return {};
}

// The results are dropped; what counts is that each key is requested once, whatever verdict a real
// check would give.
void AskChainCheckTexts(const Texts& texts)
{
    for (const Word* w : kWords)
        word(texts, *w);
}
