#pragma once
// The examiner's main window: the teacher's console.
//
// The window is split over several files by concern:
//   WorkU.cpp          layout, start-up and exit, states and their enabling, language, help,
//                      About boxes, the question editor, printing the results
//   WorkU_Grid.cpp     results grid and card view: creation of the grid, Panel2 and Panel4
//                      widgets, SetupGrid, ShowStudentQue, selection handlers
//   WorkU_Topic.cpp    opening and closing a topic
//   WorkU_Options.cpp  the Options command
//   WorkU_Archive.cpp  saving, opening and closing a results archive
#include "BusyCursor.h"
#include "ExaminerState.h"
#include "IdleHandler.h"
#include "ResultsArchive.h"
#include "StudentTable.h"

#include <optional>

#include <QMainWindow>
#include <QString>
#include <QStringList>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QRadioButton;
class QStatusBar;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QWidget;
class TStringGrid;
class TAboutVerirozaz;
class TAboutVXG;
class TOptionsF;
class TQueListF;
class TResultsGrid;
class TPieGauge;
class TTestingSession;
class QActionGroup;

class TWorkF : public QMainWindow {
    Q_OBJECT
public:
    // Builds the window's widgets and binds its commands; nothing else. TExaminer runs FormCreate
    // right after it, which completes the creation of the main window at start-up.
    explicit TWorkF(TExaminerState& state, QWidget* parent = nullptr);
    ~TWorkF() override;

    // The windows created after the main window at start-up (TExaminer does it).
    void SetWindows(TAboutVerirozaz* about, TQueListF* queList, TOptionsF* options, TAboutVXG* aboutVxg);

    TExaminerState& S;

    // ---- start-up and exit
    // programFolder: the folder of the program file; empty means the running program's folder.
    void FormCreate(const QString& programFolder = {});
    void FormShow();
    void FormDestroy();
    void InitLanguage();
    void AdaptToNetwork();
    void ReadLastOptions();
    void ExitMClick();
    // Asks the application to end. The request takes effect when the event loop runs, so a
    // start-up in progress still completes.
    void RequestApplicationEnd();
    bool ApplicationEndRequested() const { return endRequested_; }
    static QString ReadLastDir(quint16 kind);
    static void WriteLastDir(const QString& folder, quint16 kind);

    // ---- states
    void QuickHelpAUpdate();
    void ApplyStatusQuoState();
    void ApplyReadyState();
    void ApplyAttInProcessState();
    void ApplyAttIsFinishedState();
    void ApplyArhIsOpenState();
    int HelpContext() const { return helpContext_; }

    // The idle mechanism: whenever the event loop is about to wait for more events, the window
    // calls ApplicationIdle, which runs QuickHelpAUpdate while the window is shown and enabled,
    // no modal window is open and no TIdleSuspend is alive, and then emits IdleUpdated.
    void ApplicationIdle();
    // Loops that keep the window responsive while they run (give-out, stop, waiting for a
    // station's reply) hold one of these: the state is applied again only after they end.
    class TIdleSuspend : public vxg::TIdleSuspend {
    public:
        explicit TIdleSuspend(TWorkF& w) : vxg::TIdleSuspend(*w.Idle) {}
    };
    vxg::TIdleHandler* Idle = nullptr;

    // ---- commands of the console
    void QuickHelpAExecute();
    void HelpClick();
    void AboutClick();
    void AboutVXGmClick();
    void QueListClick();
    void ExamwrightMClick();
    void Rus1Click();
    void Eng1Click();
    void ApplyMainLanguage();
    void PrintAExecute();
    void StopCiklesAExecute();
    void OptionsClick(); // WorkU_Options.cpp

    // ---- topic (WorkU_Topic.cpp)
    // Both return true when a question file was read (also through the dialog offered again
    // after a missing file) and false when the dialog was cancelled; a read error is thrown.
    bool OpenTopicClick(QObject* sender);
    // Closes the topic; while an archive is shown, the archive with it (CloseArhivClick).
    void CloseTopicClick();
    bool ReadTopic(const QString& path);
    // The title of an open topic: the program's title and the topic's file name.
    void ShowTopicTitle();
    QString OpenDialogFileName; // the file last chosen in the open dialog

    // ---- results archive (WorkU_Archive.cpp)
    void BindArchiveCommands(); // SaveResults, LoadArhiv, CloseArhiv and their buttons
    void SaveResultsBtnClick();
    void WriteArchive();
    void LoadResultsBtnClick();
    // The archive at path, read and checked whole: its header, its students and the parameter
    // set they are read with. Changes nothing in the window; throws vxg::Error naming what is
    // wrong and where.
    struct TArchiveRead {
        TSavingData Header;
        TNet Students;
        TTestOptions Options;
        QString SetName; // the set actually read: line 2, or "Default" in its place
    };
    TArchiveRead ReadArchive(const QString& path);
    void CloseArhivClick();
    // Exit, the close box, new testing: true when the results may go (they are saved, or the
    // teacher said Yes; Enter says No).
    bool ConfirmLeaveWithResults();
    bool ConfirmNewTesting();
    // The results changed since the last save (a testing in progress always has).
    bool ResultsUnsaved() const;
    // After a language switch or new parameters, in any state: the grades and marks on screen
    // are shown again from Students.
    void ShowResultsAgain();
    TSavingData ArhData;
    QString ArchiveFileName; // the archive shown in ArhIsOpen
    // The students as the last save of this testing wrote them; none before its first save.
    std::optional<TNet> SavedResults;
    // The students of the table in the selector and the grid's name column (after ClearResults).
    void ShowRegisteredStudents();

    // ---- results grid and card view (WorkU_Grid.cpp)
    void CreateResultsArea(); // creates StringGrid, Panel2 and Panel4 with their widgets
    void SetupGrid();
    void ShowStudentQue(const TQuestion& Question, const TCardAnswer& Answer, int Row);
    void FillGridFromArchive();
    void ClearQueView();
    void ClearResults();
    void StudentNameChange(QObject* sender);
    void StringGridClick();
    void PrevArhQueBtnClick();
    void NextArhQueBtnClick();
    void ApplyGridHeight(); // height := rows x default row height + 22, at most 345
    int CountAnsweredQues(int row) const;
    int CountRightAnswers(int row) const;
    // The shaping part of SetupGrid whatever the state (the archive load needs it in ArhIsOpen).
    void ShapeGrid();
    // Grade (column 1) and marks (columns 2..n+1) of one student in grid row `row`; a student
    // without a grade shows "0" when showNoGrade, else an empty cell.
    void ShowStudentResults(int row, const TClient& student, int n, bool showNoGrade);
    // Shows again the card question at ViewQueIndex of the student chosen in the selector, if
    // one is chosen (the live refresh after an answers message).
    void RefreshQueView();
    // Loads CurAnswer/CurQuestion for SelStudent and ViewQueIndex and shows them; when either
    // does not exist the card part of the view is left empty.
    void ShowViewQuestion();
    void UpdateQueStepCommands(); // PrevQueA/NextQueA from ViewQueIndex and the chosen card
    void BlankCardView();         // question, variants, position and counters emptied
    int ViewCardLength() const;   // positions the chosen student's card has on screen

    // ---- message link and student table (WorkU_Link.cpp)
    // The testing session receives, acts on the stations' messages one at a time and sends;
    // nothing it does waits, so a box or dialog open here holds up no send, job or grade. The
    // boxes the stations ask for are shown one at a time when no other dialog is open.
    void CreateLink();        // the receiver listens from the creation of the window
    void OpenMessageQueue();  // the window is shown: messages are acted on from now
    void ReportDeafLink();    // the window is shown: an error box when the port cannot be had
    void ShutdownLink();      // at exit, before the window goes: nothing more is received or sent
    quint16 LinkPort() const; // the port the receiver listens on (0: none)
    // Removes name with his selector item and grid row; held back while a job walks the table.
    void RemoveStudent(const QString& name);
    void DelClientMClick();
    TStudentTable Table{S};
    TTestingSession* Session = nullptr;

    // While a give-out, warning or stop job runs, the commands that would pull the students or
    // the topic from under it (a give-out, new testing, the topic and archive commands, the
    // parameters) are refused, and the status bar says "Please wait".
    bool Busy() const;
    // True (and a note in the status bar) when a job runs: the caller does nothing.
    bool RefuseWhileBusy();

    // ---- cards, answers, timers and grading (WorkU_Testing.cpp)
    // The give-out command: refused while a job runs; false when a check refused it. The cards
    // go out as a job of the session; its end shows the boxes and starts the testing.
    bool GiveOutClick();
    void StopClick();
    void StopCommand() { StopClick(); }
    void GiveOutCommand() { GiveOutClick(); }
    void NewAttClick();
    void Timer1Timer();
    void Timer2Timer();
    // Elapsed testing time on the programs' scale (one minute is 60000 ms) from a monotonic clock.
    qint64 TestingElapsedMs() const;

    // ---- windows of the start-up
    TAboutVerirozaz* AboutBox = nullptr;
    TQueListF* QueListF = nullptr;
    TOptionsF* OptionsF = nullptr;
    TAboutVXG* AboutVXGBox = nullptr;

    // ---- menus and commands (each menu item with its tool button, enabled together)
    QMenu* N1 = nullptr;  // Topic
    QMenu* N3 = nullptr;  // Testing
    QMenu* N8 = nullptr;  // Archive
    QMenu* N2 = nullptr;  // Service
    QMenu* N10 = nullptr; // Language
    QMenu* N4 = nullptr;  // Help
    QAction* OpenTopic = nullptr;
    QAction* CloseTopic = nullptr;
    QAction* QueList = nullptr;
    QAction* ExamwrightM = nullptr;
    QAction* ExitM = nullptr;
    QAction* GiveOut = nullptr;
    QAction* Stop = nullptr;
    QAction* SaveResults = nullptr;
    QAction* NewAtt = nullptr;
    QAction* LoadArhiv = nullptr;
    QAction* CloseArhiv = nullptr;
    QAction* Options = nullptr;
    QAction* Eng1 = nullptr;
    QAction* Rus1 = nullptr;
    QAction* Help = nullptr;
    QAction* About = nullptr;
    QAction* AboutVXGm = nullptr;
    QActionGroup* LanguageGroup = nullptr; // Eng1, Rus1
    // actions of the ActionList
    QAction* QuickHelpA = nullptr;
    QAction* PrevQueA = nullptr;
    QAction* NextQueA = nullptr;
    QAction* PrintA = nullptr;
    QAction* DelStudA = nullptr;
    QAction* StopCiklesA = nullptr;
    // tool bars
    QToolBar* MainToolBar = nullptr;
    QToolBar* AttestationToolBar = nullptr;
    QToolButton* OpenTopicBtn = nullptr;
    QToolButton* CloseTopicBtn = nullptr;
    QToolButton* OptionsBtn = nullptr;
    QToolButton* LoadArhivBtn = nullptr;
    QToolButton* CloseArhivBtn = nullptr;
    QToolButton* QuickHelpBtn = nullptr;
    QToolButton* ExitBtn = nullptr;
    QToolButton* GiveOutBtn = nullptr;
    QToolButton* StopBtn = nullptr;
    QToolButton* SaveResultsBtn = nullptr;
    QToolButton* ToolButton2 = nullptr; // print results
    QToolButton* NewAttBtn = nullptr;

    // ---- results grid and card view (created by CreateResultsArea)
    TStringGrid* StringGrid = nullptr;
    QTableView* StringGridView = nullptr;
    QWidget* Panel2 = nullptr;
    QToolButton* PrevArhQueBtn = nullptr;
    QToolButton* NextArhQueBtn = nullptr;
    QComboBox* StudentName = nullptr;
    QLabel* PositionL = nullptr;
    QLabel* ReshCountL = nullptr;
    QLabel* RightsCountL = nullptr;
    QWidget* Panel4 = nullptr;
    QLabel* SamVoprLabel = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    QRadioButton* RadioButton4 = nullptr;
    int ViewQueIndex = 0;             // the card position the view shows (kept apart from QueIndex)
    bool SelectorHadNoChoice = false; // no student chosen when items were last added

    // ---- gauge, give-out panel, status bar, timers
    QWidget* Panel1 = nullptr;
    TPieGauge* Gauge1 = nullptr;
    QLabel* Label8 = nullptr;
    QWidget* GiveOutPanel = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* ProgressLabel = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* VsegoLabel = nullptr;
    QProgressBar* GiveOutProgress = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    // Sets a command and its tool button (if any) together.
    static void SetCommandEnabled(QAction* item, QToolButton* button, bool enabled);

    QStatusBar* StatusBar = nullptr;

signals:
    // Emitted after each idle update of the commands (see ApplicationIdle).
    void IdleUpdated();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreateClientArea();
    void CreateStatusBar();
    // Save results: the set line 2 names must give the archive its questions per card.
    bool NameArchiveSet(int questionsPerCard);
    void DropTopic(); // the topic closed: no questions, bare title, StatusQuo
    void BindCommands();
    void SetHelpContext(int context);
    void SetQuickHelpTopic(const QString& topic);
    void SwitchLanguage(quint16 offset);
    static void SetWidgetEnabled(QWidget* widget, bool enabled);

    int helpContext_ = 5;
    bool shownOnce_ = false;
    bool endRequested_ = false;
    // message link and testing (WorkU_Link.cpp, WorkU_Testing.cpp)
    void SetStudentStatus();
    void ShowStudentAdded(int k);
    void ShowStudentRemoved(int k);
    void BindTestingSignals();
    void GiveOutEnded(const QStringList& noCard, bool first);
    void ShowDueBoxes();
    std::optional<TIdleSuspend> jobIdle_; // held while a job walks the table
    // Until the give-out or the stop ends, or the window goes while one runs.
    std::optional<vxg::BusyCursor> giveOutCursor_;
    std::optional<vxg::BusyCursor> stopCursor_;
};
