// The message link as the main window shows it: the testing session (TestingSession.h) does the
// receiving, acting and sending; the window keeps its selector, grid height and status bar in
// step with the student table, shows the boxes the stations ask for, and refuses the commands
// that would pull the students or the topic from under a running give-out, warning or stop.
#include "WorkU.h"

#include "Dialogs.h"
#include "ErrorGuard.h"
#include "Globals.h"
#include "StringGrid.h"
#include "TestingSession.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kBusyId = 145;
constexpr int kDeafId = 152;

} // namespace

// ---------------------------------------------------------------------------------------------
// The link's life.

void TWorkF::CreateLink() {
    Session = new TTestingSession(S, Table, *StringGrid, this);
    connect(Session, &TTestingSession::StudentAdded, this, &TWorkF::ShowStudentAdded);
    connect(Session, &TTestingSession::StudentRemoved, this, &TWorkF::ShowStudentRemoved);
    connect(Session, &TTestingSession::StatusText, this,
            [this](const QString& text) { StatusPanel0->setText(text); });
    connect(Session, &TTestingSession::AnswersStored, this, [this] { RefreshQueView(); });
    connect(Session, &TTestingSession::SkipTaken, this, [this] { StopCiklesA->setChecked(false); });
    connect(StopCiklesA, &QAction::toggled, Session, &TTestingSession::SetSkip);
    // While a job walks the table the state's enabling waits, as it did for the loops.
    connect(Session, &TTestingSession::JobsChanged, this, [this](bool running) {
        if (running)
            jobIdle_.emplace(*this);
        else
            jobIdle_.reset();
    });
    BindTestingSignals();
    // Boxes are shown from the event loop, never from inside the session's own work; one that
    // cannot be shown now (another dialog is open) is tried again at the next idle moment.
    connect(Session, &TTestingSession::BoxesDue, this, &TWorkF::ShowDueBoxes, Qt::QueuedConnection);
    connect(this, &TWorkF::IdleUpdated, this, &TWorkF::ShowDueBoxes);
    // A port that cannot be had (another examiner listens there) leaves the station deaf; the
    // teacher is told once the window is shown (ReportDeafLink).
    Session->StartLink();

    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setInterval(S.Link.minuteMs);
    Timer2->setTimerType(Qt::PreciseTimer);
    Timer2->setInterval(S.Link.gaugeTickMs);
    connect(Timer1, &QTimer::timeout, this, [this] { vxg::RunGuarded([this] { Timer1Timer(); }); });
    connect(Timer2, &QTimer::timeout, this, [this] { vxg::RunGuarded([this] { Timer2Timer(); }); });

    auto bind = [this](QAction* item, QToolButton* button, void (TWorkF::*handler)()) {
        if (item)
            connect(item, &QAction::triggered, this,
                    vxg::Guarded([this, handler](bool) { (this->*handler)(); }));
        if (button)
            connect(button, &QToolButton::clicked, this,
                    vxg::Guarded([this, handler](bool) { (this->*handler)(); }));
    };
    bind(GiveOut, GiveOutBtn, &TWorkF::GiveOutCommand);
    bind(Stop, StopBtn, &TWorkF::StopCommand);
    bind(NewAtt, NewAttBtn, &TWorkF::NewAttClick);
    bind(DelStudA, nullptr, &TWorkF::DelClientMClick);

    // Names from the stations and texts from question files are shown as written, never taken
    // for markup.
    StatusPanel0->setTextFormat(Qt::PlainText);
    SamVoprLabel->setTextFormat(Qt::PlainText);
}

void TWorkF::OpenMessageQueue() {
    Session->OpenMessages();
}

void TWorkF::ReportDeafLink() {
    // Not on the start that adapts the station to the network: that one ends at once anyway.
    if (ApplicationEndRequested() || Session->LinkPort() != 0)
        return;
    vxg::ShowMessage(vxg::DlgKind::Error, lang(kDeafId).arg(S.Link.listenPort).arg(Session->LinkError()),
                     vxg::DlgButtons::Ok, this);
}

void TWorkF::ShutdownLink() {
    Session->Shutdown();
}

quint16 TWorkF::LinkPort() const {
    return Session->LinkPort();
}

// ---------------------------------------------------------------------------------------------
// Boxes: one at a time, never over another dialog; the session says when the next is due.

void TWorkF::ShowDueBoxes() {
    if (ApplicationEndRequested() || QApplication::activeModalWidget())
        return;
    const std::optional<TTestingSession::TBox> box = Session->TakeDueBox();
    if (!box)
        return;
    vxg::RunGuarded([&] {
        vxg::ShowMessage(vxg::DlgKind::Warning,
                         box->name + lang(box->kind == vxg::link::TMsgKind::Help ? 63 : 61),
                         vxg::DlgButtons::Ok, this);
    });
    Session->BoxClosed();
}

// ---------------------------------------------------------------------------------------------
// Commands refused while a job runs.

bool TWorkF::RefuseWhileBusy() {
    if (!Busy())
        return false;
    if (StatusPanel0)
        StatusPanel0->setText(lang(kBusyId));
    return true;
}

bool TWorkF::Busy() const {
    return Session && Session->JobRunning();
}

// ---------------------------------------------------------------------------------------------
// The student table.

void TWorkF::RemoveStudent(const QString& name) {
    Session->RemoveStudent(name);
}

void TWorkF::SetStudentStatus() {
    StatusPanel0->setText(lang(60) + QString::number(S.StudentCount));
}

void TWorkF::ShowStudentAdded(int k) {
    StudentName->addItem(S.Students.at(k).Name);
    StudentName->setMaxVisibleItems(std::max(1, static_cast<int>(S.StudentCount)));
    ApplyGridHeight();
    SetCommandEnabled(GiveOut, GiveOutBtn, true);
    SetStudentStatus();
}

void TWorkF::ShowStudentRemoved(int k) {
    ApplyGridHeight();
    ClearQueView();
    if (k < StudentName->count())
        StudentName->removeItem(k);
    StudentName->setCurrentIndex(-1);
    StudentName->setMaxVisibleItems(std::max(1, static_cast<int>(S.StudentCount)));
    SetStudentStatus();
}

void TWorkF::DelClientMClick() {
    const QModelIndex current = StringGridView->currentIndex();
    if (!current.isValid() || current.row() < 1)
        return;
    const QString name = StringGrid->Cell(0, current.row());
    // A row without a student (the empty row of an empty grid) excludes nobody.
    if (name.isEmpty() || Table.IndexOf(name) < 0)
        return;
    const vxg::DlgResult answer = vxg::ShowMessage(vxg::DlgKind::Confirmation,
                                                   QStringLiteral("Exclude %1 from this testing?").arg(name),
                                                   vxg::DlgButtons::YesNo, this);
    if (answer == vxg::DlgResult::Yes)
        RemoveStudent(name);
}
