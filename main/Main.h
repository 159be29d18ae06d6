// SPDX-FileCopyrightText: 2026 Wayferry Utility developers
// SPDX-License-Identifier: MIT

// TForm1, the one window of Wayferry Utility: a borderless picture of the receiver's front whose
// keys are the commands and whose screen, ListBox3, is the status panel.
//
// How a command flows: a click on a key area (Image2 ... Image11) calls its handler. The
// conversion keys are rows of the table of keys (KeyLayout.h), which gives each its place, hint,
// caption, dialog filter, shortcut and handlers, and by its face the kinds it runs
// (convert/ConversionKinds.h); their handlers (BitBtn1Click ... BitBtn4Click, Image8Click,
// Image11Click) ask OpenDialog1 for the input file and run the key's kind on it: one conversion
// run with ListBox1 and ListBox2 (out of sight, beyond the client area) as its echo lists and
// ListBox3 as its status panel. The run converts the input (a line kind through its line
// conversion, line by line) and appends "Convertion Completed." to the status panel, below which
// the window names the output file and gives the figures of what was read, with the count of the
// notes that the notes box shows (StatusPanel.h, NotesBox.cpp). A failure that
// leaves a handler is shown in the error box, with the file (and line) it concerns, and the
// window goes back to idle.
//
// Other ways in lead to the same run without the dialog: a shortcut (Ctrl and the key's digit)
// is the key's click; files dropped on a key, on the screen or on the body, or named on the
// command line, are one batch (ConvertFiles, Drops.cpp), the kind from the key or from each
// file's extension. F1 is help, F2 the notes box; Escape closes the notes box, or else exits, as
// Ctrl+Q does.
//
// The status panel: pointing at a key shows its caption; pointer movements over the body, the
// banner and the panel clear it, and pressing there and moving drags the window. Once a command
// has reported (a run's result, or a notice such as a refused drop), the report stays through
// those movements and through movements within the key it came from, until a new run, a real drag
// of the window or the pointer on another key replaces it (ShownResult).
#pragma once

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "convert/ConversionKinds.h"
#include "convert/ConversionRun.h"
#include "convert/Figures.h"
#include "convert/ReceiverStorage.h"
#include "main/KeyLayout.h"
#include "platform/SystemClock.h"
#include "platform/qt/Application.h"
#include "platform/qt/Widgets.h"

namespace wayferry {

// The drag state of the window, shared by the drag handlers of Image1, Image7 and ListBox3, all
// zero when the program starts.
struct DragState {
  int DragStartX = 0;     // pointer X at the press that began the drag, in pixels of the
                          // control that reported the press
  int DragStartY = 0;     // pointer Y at that press
  bool Dragging = false;  // from a press on a drag handle to the next release on one
  QPoint pressedAt;       // where the pointer was on the desktop at that press, logical pixels
  int travel = 0;         // the farthest the pointer has gone from there since, in pixels along
                          // both axes: a press on the banner that dragged the window by the
                          // start-drag distance or more was a drag, not a click on its link
};
extern DragState Drag;

// One conversion of a batch: the kind, and the input's path.
struct FileRun {
  ConversionKind kind;
  QString path;
};

class TForm1 : public QWidget {
 public:
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  // Components, in the order of the form.
  TBitBtn* BitBtn1;
  TBitBtn* BitBtn2;
  TBitBtn* BitBtn3;
  TBitBtn* BitBtn4;
  TOpenDialog* OpenDialog1;
  TListBox* ListBox1;
  TListBox* ListBox2;
  TImage* Image1;
  TImage* Image2;
  TImage* Image3;
  TImage* Image4;
  TImage* Image5;
  TImage* Image6;
  TListBox* ListBox3;
  TImage* Image7;
  TImage* Image8;
  TImage* Image9;
  TImage* Image10;
  TImage* Image11;  // the lower-right key: receiver files to GPX and back
  TBitBtn* BitBtn5;
  TBitBtn* BitBtn6;

  // Handlers of the conversion keys, a pair each: its click and its pointer movements. They are
  // set when the keys are wired from their rows (KeyLayout.h): a click asks OpenDialog1 for the
  // input with the key's filter and runs the key's kind on it (a cancel changes nothing); a
  // movement shows the key's caption, unless the panel reports what this key did.
  TNotifyEvent BitBtn1Click;  // Image2 and BitBtn1: waypoint file to coordinate text
  TNotifyEvent BitBtn2Click;  // Image3 and BitBtn2: coordinate text to waypoint file
  TNotifyEvent BitBtn3Click;  // Image4 and BitBtn3: route file to coordinate text
  TNotifyEvent BitBtn4Click;  // Image5 and BitBtn4: coordinate text to route file
  TNotifyEvent Image8Click;   // track file to coordinate text
  TNotifyEvent Image11Click;  // receiver files to GPX, GPX to receiver files
  TMouseMoveEvent Image2MouseMove;
  TMouseMoveEvent Image3MouseMove;
  TMouseMoveEvent Image4MouseMove;
  TMouseMoveEvent Image5MouseMove;
  TMouseMoveEvent Image8MouseMove;
  TMouseMoveEvent Image11MouseMove;

  // Handlers of the other components.
  void Image6Click(QObject* Sender);  // exit
  void Image1MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image1MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image1MouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image6MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image9MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image9Click(QObject* Sender);   // help
  void Image7Click(QObject* Sender);   // the maker's web site
  void Image10Click(QObject* Sender);  // the GPS maker's product page
  void BitBtn5Click(QObject* Sender);  // UTM self-test
  void BitBtn6Click(QObject* Sender);  // Palestine grid self-test

  // Runs the kind on one file, as a key's click does once its dialog has answered: under a busy
  // pointer, as a group of one (ConvertGroup).
  void ConvertFile(ConversionKind kind, const QString& path, OutputLedger* ledger = nullptr);
  // Runs a group of GroupBatch, receiver files that go into one GPX or a single file: the run
  // every way in ends in. Under a busy pointer; the status panel then also names the output file
  // and gives the figures of what was read (ShowReport), and keeps that report. A failure goes
  // on to the caller. With a ledger, the run is one of a batch and refuses to replace an output
  // the batch has written. A GPX conversion asks once (AskReplace) before it replaces existing
  // files; told no, it writes nothing, the panel says which file was kept ("walk.gpx kept"), and
  // it returns false. True when the run wrote its outputs.
  bool ConvertGroup(const std::vector<BatchItem>& group, OutputLedger* ledger);

  // A batch: each run in turn, one OutputLedger for them all. For each file the status panel
  // shows its key's caption and then the run's lines; a failing file shows its error box and the
  // next one still runs. After more than one file, the panel ends with how many were converted.
  // `advice` ends the message of an input whose output the batch has written already: how to
  // convert it after all ("drop it on its own to replace it").
  void ConvertFiles(const QList<FileRun>& runs, std::string_view advice);

  // Files named on the command line: each converted by the kind its extension tells (.upt,
  // .rte, .log, .gpx, in any case), as one batch. A file that is not there, a text file (it
  // could become waypoints or a route) or a file of no known kind stops the batch before it
  // runs: the status panel names that file and says what to do instead.
  void OpenFiles(const QStringList& paths);

  // The conversion key under a point of the form; null for none.
  const KeyRow* ConversionKeyAt(QPoint at) const;

  // The completed run whose result the status panel shows, until something replaces it (see the
  // header's first paragraphs); null before the first run, after a failure, and once replaced.
  const RunResult* ShownResult() const;
  // The notes box while it is open; null otherwise.
  QWidget* NotesBox() const;

  // Replaceable for tests: the clock of the name letter and date text, and what starts the web
  // browser. (OpenDialog1->Show replaces the dialog.)
  RunClock* Clock;
  ProgramStarter StartBrowser;
  // Asks whether an existing file that a GPX conversion would write may be replaced: by default
  // a question box; true replaces it.
  std::function<bool(const QString& path)> AskReplace;

  // The receiver plugged in (ReceiverLink.cpp). The mount table is read at start and every
  // kReceiverCheckInterval (MountTable gives its text: by default this process's
  // /proc/self/mountinfo); a receiver that appears is said on the screen in one line. While one
  // is found, a GPX converted to receiver files asks, once per drop or dialog run, whether they go
  // onto it (AskWriteOnReceiver: true writes each into its folder there, false beside the GPX as
  // without a receiver). Nothing is written to the receiver without that question. A receiver's
  // folder dropped on the body pulls its track logs, as GPX, into the folder AskPullFolder gives
  // (an empty answer cancels).
  std::function<std::string()> MountTable;
  std::function<bool(const Receiver& receiver)> AskWriteOnReceiver;
  std::function<QString(const Receiver& receiver)> AskPullFolder;
  // Reads the mount table now; the timer calls it.
  void CheckReceivers();
  // The receiver found, when there is one.
  const Receiver* FoundReceiver() const { return receiver_ ? &*receiver_ : nullptr; }

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Where files come from, for the words of the status panel.
  enum class FilesFrom { kDrop, kCommandLine };
  // What the status panel reports of the last command until something replaces it.
  struct PanelReport {
    const KeyRow* key = nullptr;      // the key under whose caption it stands; null for none
    std::optional<RunResult> result;  // the completed run it reports; none for a notice
    // The figures of what the run read, which the screen draws behind its lines as the
    // receiver's map page does; none for a notice.
    std::shared_ptr<const Figures> figures;
    QString figuresLine;  // the run's figures line, whole
  };

  // The constructor's parts: the window itself; its components, in the form's order; the
  // wiring of the components' events to the handlers, but for the conversion keys'; the keyboard.
  void SetUpWindow();
  void CreateComponents();
  void WireHandlers();
  void AddShortcuts();

  // The conversion keys (KeyWiring.cpp): each made from its row, in one loop, with its area, its
  // handlers, its hidden button and its shortcut.
  void WireConversionKeys();
  void PressKey(const KeyRow& key);
  void PointAtKey(const KeyRow& key);

  // The status panel (StatusPanel.cpp).
  TListBox* CreateStatusPanel();
  // Replaces the panel with the key's caption, or these lines.
  void ShowCaption(const KeyRow& key);
  void ShowCaption(std::initializer_list<std::string_view> lines);
  // Over the body, the banner or the screen: the panel is cleared, unless it holds a report.
  void PointAtBody();
  // Replaces the panel with the lines, a report that stays.
  void ShowNotice(const QStringList& lines);
  void AddLines(const QStringList& lines);
  // The width the status panel gives a line's text, in pixels.
  int PanelTextWidth() const;
  // Draws the reported run's map page in the band below the status panel's lines.
  void PaintMapPageBehindLines(QPainter& painter, const QRect& view) const;
  // Replaces the panel with the `head` lines (a key's caption, or a batch's count), then the
  // reported run's lines: "Convertion Completed.", the output's name and the figures line that
  // ends with the count of the notes in the notes box.
  void ShowReport(const QStringList& head);

  // The notes box (NotesBox.cpp): the whole result of the last run or batch, every note of every
  // file, in a window beside the receiver. A click on the screen or F2 shows it, when there is
  // something to show; Escape, a new run, a failure or a drag of the window closes it.
  void ShowNotes();
  void CloseNotes();

  // Dropped files and files named on the command line (Drops.cpp): those dropped on `key` (null:
  // on the body) or named, as one batch.
  void ConvertGivenFiles(const QStringList& paths, const KeyRow* key, FilesFrom from);
  // The runs of those files; none when one of them cannot be converted, which the status panel
  // then says (RefusalOf).
  std::optional<QList<FileRun>> RunsOf(const QStringList& paths, const KeyRow* key, FilesFrom from);
  // The status panel's lines for a file that cannot be converted so: its name, and why, and what
  // to do instead.
  QStringList RefusalOf(const QString& path, const KeyRow* key, FilesFrom from) const;

  void OpenLink(const char* address);

  // The receiver (ReceiverLink.cpp). Whether this run's GPX goes onto the receiver, asked once per
  // drop or dialog run; the receiver files of a run written in `staging` put into its folders,
  // each file on it asked before it is replaced; a receiver's folder dropped on the body.
  void SetUpReceiverWatch();
  bool GoesOntoReceiver(ConversionKind kind);
  void PlaceOnFoundReceiver(RunResult& result,
                            const std::function<bool(const std::string&)>& mayReplace);
  bool PullDroppedReceiver(const QString& path);

  SystemRunClock systemClock_;
  // What the notes box shows: a section for each file of the last run or batch.
  QStringList notes_;
  std::size_t noteCount_ = 0;  // the notes among them (RunNotes)
  QPointer<QWidget> notesBox_;
  std::optional<PanelReport> report_;
  std::optional<Receiver> receiver_;
  std::optional<bool> ontoReceiver_;  // the answer of this drop or dialog run
  std::uint64_t runsStarted_ = 0;  // so that a late answer of the browser knows what came since
};

// The status panel's line when the web browser could not be started, or started and failed.
inline constexpr std::string_view kNoBrowserLine = "Cannot start the browser";

// How often the window reads the mount table for a receiver plugged in or gone, in milliseconds.
inline constexpr int kReceiverCheckInterval = 2000;

// The program's one window, set when it is created.
extern TForm1* Form1;

// The help file's name, which the help command sets (Image9Click) and start-up sets in the
// folder of the program's documents; the help window shows the bundled help document, whatever
// the name.
inline constexpr char kHelpFileName[] = "WAYFERRY HELP2.hlp";
// The help topic the help command asks for.
inline constexpr int kHelpContext = 1;

// Settings of the web links: the browser and the two addresses.
extern const char* const kBrowserProgram;
extern const char* const kMakerSiteAddress;
extern const char* const kProductPageAddress;

}  // namespace wayferry
