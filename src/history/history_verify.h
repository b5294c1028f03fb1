#pragma once

#include "history/transfer_history.h"

#include <QString>

class Texts;

/// What a walk along the history's chain found: the first place where it breaks, what most
/// likely happened there, and the head. A chain that is whole can still have been computed
/// anew by whoever held the file: the head printed earlier (expectedHead) or kept in the head
/// file shows that.
struct ChainCheck
{
    enum class Verdict {
        Intact,
        Changed,     ///< the entry `at` is not what was recorded
        Removed,     ///< the chain's places fromSeq..toSeq are missing before the entry `at`
        Inserted,    ///< the entry `at` was never recorded in this place
        Reordered,   ///< the entry `at` stands where another one belongs (that one is `movedId`)
        HeadUnknown, ///< intact, but the head given is nowhere in the chain
        HeadFileDiffers, ///< intact, but the head file has another chain value at its place
        Truncated,       ///< intact, but the head file names a place beyond the newest entry
        Failed,          ///< the history could not be read
    };
    Verdict verdict = Verdict::Intact;
    qint64 entries = 0;
    HistoryHead head;
    qint64 at = 0;
    qint64 fromSeq = 0;
    qint64 toSeq = 0;
    qint64 movedId = 0;
    qint64 beforeAudit = 0;
    qint64 clockChanges = 0;
    QString givenHead;
    /// The entry whose chain value is the head given; 0 when none was given or found.
    qint64 headId = 0;
    qint64 headSeq = 0;
    /// The head file's newest line: its place in the chain and its value.
    qint64 headFileSeq = 0;
    QString headFileChain;
    QString error;

    bool intact() const { return verdict == Verdict::Intact; }
};

/// Walks the whole chain, oldest entry first, reading one entry at a time. `expectedHead`: a
/// chain value (or its first digits) printed earlier, which must be the value of one entry;
/// `headFile`: a head file whose newest line must match the chain.
ChainCheck VerifyHistoryChain(TransferHistory& history, const QString& expectedHead = {},
                              const QString& headFile = {});

/// The result as konfig-cli prints it: "N entries, chain intact, head …", or which entry
/// breaks it and how.
QString ChainCheckText(const ChainCheck& check);
/// The same in the program's language, for the history window.
QString ChainCheckWords(const ChainCheck& check, const Texts& texts);
/// Asks the texts for every text ChainCheckWords uses (for the translation template).
void AskChainCheckTexts(const Texts& texts);
