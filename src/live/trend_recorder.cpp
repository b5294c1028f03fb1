#include "live/trend_recorder.h"

#include "base/texts.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString message(const Texts* texts, QStringView id)
{
    return texts ? texts->message(id) : Texts::messageBase(id);
}

/// Whether the file's last byte is a line break (or the file is empty).
bool endsWithLineBreak(QFile& file)
{
    const qint64 size = file.size();
    if (size == 0)
        return true;
    QFile reader(file.fileName());
    if (!reader.open(QIODevice::ReadOnly) || !reader.seek(size - 1))
        return true;
    return reader.read(1) == "\n";
}

/// One line of at most `limit` bytes without its line break; a longer one reads as empty.
QByteArray firstLine(QFile& file, qint64 limit)
{
    const QByteArray line = file.readLine(limit + 2);
    if (line.size() > limit + 1)
        return {};
    QByteArray text = line;
    while (text.endsWith('\n') || text.endsWith('\r'))
        text.chop(1);
    return text;
}

} // namespace

ExistingTrendFile ClassifyTrendFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return ExistingTrendFile::None;
    if (!info.isFile())
        return ExistingTrendFile::Foreign;
    if (info.size() == 0)
        return ExistingTrendFile::None;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ExistingTrendFile::Foreign;
    // Our own comment line, then exactly our columns; read with a bound, whatever the file is.
    const QByteArray comment = firstLine(file, 1024);
    const QByteArray columns = firstLine(file, 1024);
    return comment.startsWith("# ") && columns == TrendCsvWriter::kColumns
               ? ExistingTrendFile::Recording
               : ExistingTrendFile::Foreign;
}

TrendRecorder::TrendRecorder(QObject* parent) : QObject(parent) {}

TrendRecorder::~TrendRecorder() = default;

bool TrendRecorder::start(const QString& path, const TrendCsvHeader& header, QString* error,
                          const Texts* texts)
{
    stop();
    m_texts = texts;
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error =
                message(texts, u"recordopenfailed").arg(QDir::toNativeSeparators(path), reason);
        m_file.close();
        return false;
    };
    if (path.isEmpty())
        return refuse(message(texts, u"nofilename"));
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return refuse(message(texts, u"notregularreason"));
    // Sample lines appended to another file would spoil it and be no recording either.
    if (ClassifyTrendFile(path) == ExistingTrendFile::Foreign)
        return refuse(
            message(texts, u"recordforeign").arg(QString::fromLatin1(TrendCsvWriter::kColumns)));
    m_file.setFileName(path);
    // Unbuffered: every line reaches the system at once, whole, in one write.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return refuse(m_file.errorString());
    QByteArray lead;
    if (m_file.size() == 0)
        lead = TrendCsvWriter::header(header);
    else if (!endsWithLineBreak(m_file))
        lead = "\n";
    m_path = path;
    QString reason;
    if (!lead.isEmpty() && !writeAll(lead, &reason))
        return refuse(reason);
    m_count = 0;
    emit recordingChanged(true);
    emit countChanged(0);
    return true;
}

void TrendRecorder::stop()
{
    if (!m_file.isOpen())
        return;
    m_file.close();
    emit recordingChanged(false);
}

bool TrendRecorder::writeAll(const QByteArray& bytes, QString* reason)
{
    const qint64 before = m_file.size();
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = m_file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            // A full disk takes part of a line: the file is cut back to its last whole line,
            // so a later recording into it goes on cleanly. The write's reason stays.
            *reason = m_file.errorString();
            if (written > 0)
                static_cast<void>(m_file.resize(before));
            return false;
        }
        written += n;
    }
    return true;
}

void TrendRecorder::append(const TrendSample& sample)
{
    if (!m_file.isOpen())
        return;
    m_line.clear();
    m_writer.appendLine(m_line, sample);
    QString reason;
    if (!writeAll(m_line, &reason)) {
        stop();
        emit failed(
            message(m_texts, u"recordwritefailed").arg(QDir::toNativeSeparators(m_path), reason));
        return;
    }
    ++m_count;
    emit countChanged(m_count);
}
