#pragma once

#include "model/trend_csv.h"

#include <QFile>
#include <QObject>

class Texts;

/// What already lies where a recording is to go: nothing (no file, or an empty one), a trend
/// recording with the columns this program writes, or anything else.
enum class ExistingTrendFile { None, Recording, Foreign };
[[nodiscard]] ExistingTrendFile ClassifyTrendFile(const QString& path);

/// "Aufzeichnen": appends every sample to a trend file as it arrives, one unbuffered write per
/// line, so whatever ends the program (a crash, kill, an unplugged transmitter) the file holds
/// every sample up to the last one, each line whole. A new or empty file gets the header first;
/// an existing recording of the same columns is continued (after a line break if its last line
/// was cut off); any other file is refused, untouched.
class TrendRecorder : public QObject
{
    Q_OBJECT
  public:
    explicit TrendRecorder(QObject* parent = nullptr);
    ~TrendRecorder() override;

    /// Opens `path` for appending. False with the reason in `error`; nothing is recording then.
    [[nodiscard]] bool start(const QString& path, const TrendCsvHeader& header, QString* error,
                             const Texts* texts = nullptr);
    void stop();

    bool isRecording() const { return m_file.isOpen(); }
    QString path() const { return m_path; }
    /// Samples written since start().
    qint64 count() const { return m_count; }

  public slots:
    /// Writes one sample's line; a write that fails stops the recording and says why
    /// (failed()). Does nothing while not recording.
    void append(const TrendSample& sample);

  signals:
    void recordingChanged(bool recording);
    void countChanged(qint64 count);
    /// The recording stopped because the file could not be written; `message` says why.
    void failed(const QString& message);

  private:
    /// Writes `bytes` whole, or nothing: a write that fails part-way is undone.
    [[nodiscard]] bool writeAll(const QByteArray& bytes, QString* reason);

    QFile m_file;
    QString m_path;
    const Texts* m_texts = nullptr;
    TrendCsvWriter m_writer;
    QByteArray m_line;
    qint64 m_count = 0;
};
