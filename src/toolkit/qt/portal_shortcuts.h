#pragma once
// The desktop's global shortcuts through its portal on the session bus
// (org.freedesktop.portal.GlobalShortcuts): a session, then the bind of the
// reader's shortcuts, then their presses as signals. Every call is
// asynchronous: the UI thread never waits for the bus or the desktop. UI
// thread only.
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "toolkit/desktop_shortcuts.h"
#include "toolkit/events.h"

class QDBusServiceWatcher;

namespace pagora::qt {

class PortalShortcuts : public QObject, public DesktopShortcuts {
    Q_OBJECT

  public:
    PortalShortcuts();
    ~PortalShortcuts() override;
    // Where answers go; none: they are dropped.
    void setEvents(ReaderEvents* events) { events_ = events; }

    bool waylandSession() const override;
    void bind(const std::vector<ShortcutRequest>& shortcuts) override;
    void release() override;

  private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);
    void onSessionClosed(const QDBusMessage& message);

  private:
    enum class Step { Idle, Creating, Binding, Bound };

    void createSession();
    void bindShortcuts();
    // Waits for the Response of the request `token` names.
    void awaitResponse(const QString& token);
    void stopAwaiting();
    void watchSession(bool on);
    void watchPortal(bool on);
    void checkBus();
    void reportBound(const QVariant& shortcuts);
    // Ends the use of the portal and tells the reader why; `detail` goes to
    // standard error. Posted when `later`, so that bind never reports from
    // inside itself.
    void lose(ShortcutsLoss why, const QString& detail, bool later = false);
    void closeSession();

    ReaderEvents* events_ = nullptr;
    std::vector<ShortcutRequest> wanted_;
    Step step_ = Step::Idle;
    QString request_;  // the request whose Response is awaited
    QString session_;  // the session's object path, once created
    int serial_ = 0;   // counts the requests; older answers are stale
    bool watchingPortal_ = false;
    QTimer busCheck_;  // notices a bus that went away while nothing was asked
    std::unique_ptr<QDBusServiceWatcher> portalWatch_;  // notices the portal leaving
};

}  // namespace pagora::qt
