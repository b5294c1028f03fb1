#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

class AppState;
class Texts;

/// The progress dialog KommunikationForm without widgets: it supervises one transfer with a
/// 100 ms tick, times out after the 31st tick, offers a resend and holds the transfer pause
/// while it waits. The dialog form, the program and the command-line tool all drive this object;
/// the form only mirrors its state.
class TransferSupervisor : public QObject
{
    Q_OBJECT
  public:
    /// Ticks until the bar is full; the next tick is the time-out.
    static constexpr int kMaxTicks = 30;
    static constexpr int kTickMs = 100;

    TransferSupervisor(AppState& state, const Texts& texts, QObject* parent = nullptr);

    /// Begins supervising a transfer the caller has just sent; the dialog counts as shown.
    void StartTransfer(const QString& caption);
    /// The transmitter answered as expected: the dialog closes and the pause is lifted.
    void TransferDone();
    /// The receiving side reported an error; the dialog stays open with the message in Log.
    void TransferFailed(const QString& message);

    /// One tick of Timer1.
    void Timer1Timer();
    /// "erneut senden": asks for the last frame to be written again (only while enabled).
    void ResendButtonClick();
    /// "Schließen".
    void Button1Click();
    /// The dialog closes in any way (also the window's close box).
    void FormClose();

    int TickCount() const { return m_tickCount; }
    /// Position of ProgressBar1 (0..kMaxTicks).
    int position() const { return m_position; }
    /// Text of Label1.
    QString label() const { return m_label; }
    bool resendEnabled() const { return m_resendEnabled; }
    /// Entries of Log.
    QStringList logLines() const { return m_log; }
    bool logVisible() const { return m_logVisible; }
    /// Whether the dialog window is shown.
    bool isShown() const { return m_shown; }
    bool timerRunning() const { return m_timer.isActive(); }

  signals:
    /// Some part of the state above changed; a view refreshes from the getters.
    void changed();
    /// StartTransfer ran: the view shows the dialog.
    void started(const QString& caption);
    /// The shown dialog closed: the view hides its window.
    void closed();
    void done();
    void failed(const QString& message);
    void timedOut();
    /// The resend button was pressed; wired to the sender's ResendLastFrame.
    void resendRequested();

  private:
    AppState& m_state;
    const Texts& m_texts;
    QTimer m_timer{this};
    int m_tickCount = 0;
    int m_position = 0;
    QString m_label = QStringLiteral("Label1");
    bool m_resendEnabled = false;
    QStringList m_log = {QStringLiteral("Log")};
    bool m_logVisible = true;
    bool m_shown = false;
};
