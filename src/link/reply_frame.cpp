/*
 * Brings a received buffer to the fixed frame size and cuts sub-ranges to the bytes present, so a
 * wrong N shortens a range instead of reading past the end.
 */
#include "link/reply_frame.h"

#include <algorithm>

QByteArray ReplyFrame::padded(QByteArrayView data)
{
    QByteArray r = data.first(std::min<qsizetype>(data.size(), kFrameSize)).toByteArray();
    if (r.size() < kFrameSize)
        r.append(kFrameSize - r.size(), '\0');
    return r;
}

bool ReplyFrame::startsLikeOldErrorAnswer() const
{
    // The explicit length is needed because the pattern contains a zero byte.
    return m_bytes.startsWith(QByteArrayView("\x43\x02\x00\x45\x07", 5));
}

QByteArrayView ReplyFrame::range(qsizetype first, qsizetype last) const
{
    first = std::max<qsizetype>(first, 0);
    last = std::min(last, m_bytes.size() - 1);
    if (last < first)
        return {};
    return m_bytes.sliced(first, last - first + 1);
}
