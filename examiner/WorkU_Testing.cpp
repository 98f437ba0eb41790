// The testing as the teacher commands and sees it: giving out cards, the two timers with the
// one-minute warning, the stop and a new testing. The session (TestingSession.h) runs the jobs and
// the sends; what is computed (cards, marks, grades, the clock) lies in CardsAndGrading.
#include "WorkU.h"

#include "CardsAndGrading.h"
#include "Dialogs.h"
#include "ErrorGuard.h"
#include "Globals.h"
#include "PieGauge.h"
#include "StringGrid.h"
#include "TestingSession.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

// Message ids passed to lang().
constexpr int kNoCardId = 146;
constexpr int kTryAgainId = 149;
constexpr int kDollarId = 150;
constexpr int kDamagedSettingsId = 151;

} // namespace

// ---------------------------------------------------------------------------------------------
// Give-out.

bool TWorkF::GiveOutClick() {
    // Returns true only when a give-out has been started; a busy session or any card-check problem
    // stops it first.
    if (RefuseWhileBusy())
        return false;
    const TGiveOutCheck check = CheckGiveOut(S.ActiveOptions, S.TopicQuestions);
    switch (check.Problem) {
    case TGiveOutProblem::None:
        break;
    case TGiveOutProblem::DamagedSettings:
        vxg::ShowMessage(vxg::DlgKind::Error, lang(kDamagedSettingsId), vxg::DlgButtons::Ok, this);
        return false;
    case TGiveOutProblem::TooFewQuestions:
        vxg::ShowMessage(vxg::DlgKind::Error, lang(59), vxg::DlgButtons::Ok, this);
        return false;
    case TGiveOutProblem::DollarInQuestion:
        vxg::ShowMessage(vxg::DlgKind::Error,
                         lang(kDollarId).arg(QString::number(check.QueNo + 1),
                                             S.TopicQuestions.at(check.QueNo).QuestionText),
                         vxg::DlgButtons::Ok, this);
        return false;
    }
    if (S.FirstGiveOut) {
        // The product is taken in 64 bits so that many questions times many students cannot
        // overflow int. It is clamped to at least 1, so the range is never 0..0, which
        // QProgressBar shows as a busy indicator; for example, 10 × 25 gives 250.
        const qint64 cards = static_cast<qint64>(S.ActiveOptions.GivenVopr) * S.StudentCount;
        GiveOutProgress->setRange(
            0, static_cast<int>(std::clamp<qint64>(cards, 1, std::numeric_limits<int>::max())));
        GiveOutProgress->setValue(0);
        ProgressLabel->setText(QStringLiteral("0"));
        VsegoLabel->setText(QString::number(S.StudentCount));
        GiveOutPanel->show();
    }
    // The cursor is kept through repeated give-outs and released in GiveOutEnded.
    if (!giveOutCursor_)
        giveOutCursor_.emplace();
    Session->StartGiveOut();
    return true;
}

void TWorkF::BindTestingSignals() {
    connect(Session, &TTestingSession::CardDrawn, this, [this](int k, int cards) {
        // cards are added to the bar's value, capped at its maximum; k is the zero-based student
        // index, so the label shows k+1 students done.
        GiveOutProgress->setValue(std::min(GiveOutProgress->maximum(), GiveOutProgress->value() + cards));
        ProgressLabel->setText(QString::number(k + 1));
    });
    connect(Session, &TTestingSession::TestingStarted, this, [this] {
        S.GaugeTicks = 0;
        Gauge1->SetProgress(0);
        const bool timed = S.ActiveOptions.TimeBool;
        // The clock panel and both timers are used only for a timed testing.
        Panel1->setVisible(timed);
        if (timed) {
            Timer1->start(S.Link.minuteMs);
            Timer2->start(S.Link.gaugeTickMs);
        }
    });
    // The boxes come from the event loop: the session's work never waits for the teacher.
    connect(Session, &TTestingSession::GiveOutEnded, this, &TWorkF::GiveOutEnded, Qt::QueuedConnection);
    connect(
        Session, &TTestingSession::WarningEnded, this,
        [this] {
            // The warning box is skipped if a stop finished before the queued call reached the
            // event loop.
            if (!Session->StopDone())
                vxg::ShowMessage(vxg::DlgKind::Warning, lang(65), vxg::DlgButtons::Ok, this);
        },
        Qt::QueuedConnection);
    connect(Session, &TTestingSession::StopStarted, this, [this] {
        Timer1->stop();
        Panel1->hide();
        // The cursor is held until StopEnded resets it.
        stopCursor_.emplace();
    });
    connect(Session, &TTestingSession::StopEnded, this, [this] {
        StatusPanel0->setText(lang(67));
        stopCursor_.reset();
    });
}

void TWorkF::GiveOutEnded(const QStringList& noCard, bool first) {
    giveOutCursor_.reset();
    // Enabled while a student still lacks a card (not delivered, too long, skipped).
    const bool someoneWithoutCard =
        std::any_of(S.Students.cbegin(), S.Students.cend(), [](const TClient& c) { return c.CardSent == 0; });
    // This is set before the end-of-application check, so the command state is right even when no
    // box is shown.
    SetCommandEnabled(GiveOut, GiveOutBtn, someoneWithoutCard);
    if (ApplicationEndRequested())
        return;
    if (!noCard.isEmpty())
        vxg::ShowMessage(vxg::DlgKind::Warning,
                         lang(kNoCardId) + QLatin1Char('\n') + noCard.join(QLatin1Char('\n')) +
                             QStringLiteral("\n\n") + lang(kTryAgainId),
                         vxg::DlgButtons::Ok, this);
    // Later give-outs end here; only the first shows the start box, hides the progress panel and
    // enables the selector.
    if (!first)
        return;
    vxg::ShowMessage(vxg::DlgKind::Information, lang(57), vxg::DlgButtons::Ok, this);
    GiveOutPanel->hide();
    if (!Session->StopDone())
        StatusPanel0->setText(lang(58));
    StudentName->setEnabled(true);
    StudentName->setPlaceholderText(lang(51));
    StudentName->setFocus();
}

// ---------------------------------------------------------------------------------------------
// Timers.

qint64 TWorkF::TestingElapsedMs() const {
    return Session->TestingElapsedMs();
}

void TWorkF::Timer1Timer() {
    // The timer stops itself once the testing is no longer in progress or the stop is done, so a
    // late tick sends nothing.
    if (S.AttState != AttInProcess || Session->StopDone()) {
        Timer1->stop();
        return;
    }
    // Passing WarningSent lets MinuteStep decide whether the one-minute warning is still due.
    const TMinuteStep step = MinuteStep(TestingElapsedMs(), S.ActiveOptions.MaxTime, Session->WarningSent());
    S.MinutesPassed = step.MinutesPassed;
    if (step.WarnDue)
        Session->StartWarning();
    if (step.StopDue) {
        Timer1->stop();
        StatusPanel0->setText(lang(66));
        Session->Stop();
    }
}

void TWorkF::Timer2Timer() {
    S.GaugeTicks = GaugeTicksAt(TestingElapsedMs());
    const qint32 progress = GaugeProgress(S.GaugeTicks, S.ActiveOptions.MaxTime);
    Gauge1->SetProgress(progress);
    // Stops at 100 percent or when the testing leaves AttInProcess.
    if (progress >= 100 || S.AttState != AttInProcess)
        Timer2->stop();
}

// ---------------------------------------------------------------------------------------------
// Stop and new testing.

void TWorkF::StopClick() {
    Session->Stop();
}

void TWorkF::NewAttClick() {
    if (RefuseWhileBusy())
        return;
    // The stations that register while the teacher is asked are the new testing's, or this
    // one's if he says No: their registrations wait aside meanwhile.
    bool confirmed = false;
    {
        Session->SetRegisteringAside(true);
        // The guard ends the aside mode even if ConfirmNewTesting throws, so registrations are
        // never left waiting.
        const auto asked = qScopeGuard([this] { Session->SetRegisteringAside(false); });
        confirmed = ConfirmNewTesting();
    }
    const TNet newcomers = Table.TakeAside();
    // Busy is checked again because a job may have begun while the dialog was open; in that case,
    // or on No, the waiting stations are added to the current testing.
    if (!confirmed || Busy()) {
        for (const TClient& c : newcomers)
            Session->AddStudent(c.Name, c.HostAddr);
        return;
    }
    SavedResults.reset();
    // Bounded by RowCount as well, so a StudentCount larger than the grid cannot reach a missing
    // row.
    for (int r = 1; r <= S.StudentCount && r < StringGrid->RowCount(); ++r)
        StringGrid->ClearRow(r);
    StudentName->clear();
    PositionL->clear();
    RightsCountL->clear();
    ReshCountL->clear();
    Timer1->stop();
    Timer2->stop();
    Session->NewTesting(newcomers);
    Gauge1->SetProgress(0);
    Gauge1->repaint();
    ClearResults();
    SetupGrid();
    ShowRegisteredStudents();
    StudentName->setPlaceholderText(QString());
    StatusPanel0->setText(lang(55));
}
