// TForm1, the one window of Wayferry Utility: a borderless picture of the receiver's front whose
// keys are the commands and whose screen, ListBox3, is the status panel.
//
// How a command flows: a click on a key area (Image2 ... Image9) calls its handler; a conversion
// handler (BitBtn1Click ... BitBtn4Click, Image8Click) asks OpenDialog1 for the input file and
// performs one conversion run on it with ListBox1 and ListBox2 (out of sight, beyond the client
// area) as its echo lists and ListBox3 as its status panel; the run asks the kind's line conversion
// to turn each line read into the line written, and finally appends "Convertion Completed." to the
// status panel, below which the window names the output file and counts what was written. Pointer
// movements over the key areas put the key's caption into the status panel; pressing the
// background, the banner or the panel and moving drags the window. A failure that leaves a handler
// is shown in the error box, with the file (and line) it concerns, and the window goes back to
// idle.
//
// Other ways in lead to the same runs without the dialog: files dropped on a key (that key's
// conversion), files dropped on the screen or the body, or named on the command line (the kind
// from each file's extension, see OpenFiles). Keyboard shortcuts stand for the keys: Ctrl+1 to
// Ctrl+5 for the conversion keys in the keypad's order, F1 for help, Escape and Ctrl+Q for exit.
#pragma once

#include <QFontMetrics>
#include <QStringList>
#include <QWidget>
#include <array>
#include <optional>
#include <utility>

#include "Application.h"
#include "ConversionRun.h"
#include "SystemClock.h"
#include "Widgets.h"

namespace wayferry {

// Drag state, shared by the drag handlers of Image1, Image7 and ListBox3.
extern int DragStartX;
extern int DragStartY;
extern bool Dragging;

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
  TBitBtn* BitBtn5;
  TBitBtn* BitBtn6;

  // Handlers.
  void BitBtn1Click(QObject* Sender);  // waypoint file to coordinate text
  void BitBtn2Click(QObject* Sender);  // coordinate text to waypoint file
  void BitBtn3Click(QObject* Sender);  // route file to coordinate text
  void BitBtn4Click(QObject* Sender);  // coordinate text to route file
  void Image6Click(QObject* Sender);   // exit
  void Image1MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image1MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image1MouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void Image2MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image3MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image6MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image4MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image5MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image8Click(QObject* Sender);  // track file to coordinate text
  void Image8MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image9MouseMove(QObject* Sender, TShiftState Shift, int X, int Y);
  void Image9Click(QObject* Sender);   // help
  void Image7Click(QObject* Sender);   // the maker's web site
  void Image10Click(QObject* Sender);  // the GPS maker's product page
  void BitBtn5Click(QObject* Sender);  // UTM self-test
  void BitBtn6Click(QObject* Sender);  // Palestine grid self-test

  // Runs the conversion of the kind on one file, as a key does once its dialog has chosen it,
  // under a busy pointer; the status panel then also names the output file and counts what was
  // written (ResultLines).
  void ConvertFile(ConversionKind kind, const QString& path);

  // A drop of files on a conversion key: the key's conversion on each file in turn, without a
  // dialog. For each file the status panel shows the key's caption and then the run's lines; a
  // failing file shows its error box and the next one still runs. After more than one file, the
  // panel ends with how many were converted.
  void ConvertFiles(ConversionKind kind, const QStringList& paths);

  // Files dropped on the screen or the body, or named on the command line: each converted by the
  // kind its extension tells (.upt, .rte, .log, in any case), as ConvertFiles does. A text file
  // could become waypoints or a route, and any other file is of no known kind: when one is among
  // them, nothing runs and the status panel says what to do instead.
  void OpenFiles(const QStringList& paths);

  // The conversion key under a point of the form, if there is one.
  std::optional<ConversionKind> ConversionKeyAt(QPoint at) const;

  // Replaceable for tests: the clock of the name letter and date text, and what starts the web
  // browser. (OpenDialog1->Show replaces the dialog.)
  RunClock* Clock;
  ProgramStarter StartBrowser;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // A conversion key: asks OpenDialog1 for the input, then converts it; a cancel changes nothing.
  void Convert(ConversionKind kind);
  void ShowCaption(std::initializer_list<std::string_view> lines);
  void ShowCaption(ConversionKind kind);  // as pointing at the kind's key does
  void AddLines(const QStringList& lines);
  void OpenLink(const char* address);
  void AddShortcuts();
  // The conversion keys' areas and their kinds.
  std::array<std::pair<TImage*, ConversionKind>, 5> ConversionKeys() const;
  // What a click on the kind's key does.
  void PressKey(ConversionKind kind);
  // Runs each conversion in turn, as ConvertFiles describes.
  void RunAll(const QList<QPair<ConversionKind, QString>>& runs);
  // The width the status panel gives a line's text, in pixels.
  int PanelTextWidth() const;

  SystemRunClock systemClock_;
  // Where the pointer was (on the desktop) when a drag handle was pressed, and how far it has
  // gone from there since, by the longest of its moves: a press on the banner that dragged the
  // window is not a click on its link.
  QPoint pressPointer_;
  int dragTravel_ = 0;
};

// The kind of conversion a file dropped on the body gets, from its extension in any case:
// ".upt" waypoints to text, ".rte" routes to text, ".log" tracks to text; none for any other.
std::optional<ConversionKind> KindOfFile(const QString& path);

// What the status panel adds below "Convertion Completed.": the output file's name without its
// folder, shortened in the middle to `width` pixels of `metrics`, then what was written: "12
// points" for the text outputs, "12 waypoints" for a waypoint file, "12 waypoints" and
// "6 route lines" for a route file.
QStringList ResultLines(ConversionKind kind, const RunResult& result, const QFontMetrics& metrics,
                        int width);

// The status panel's line when the web browser could not be started.
inline constexpr std::string_view kNoBrowserLine = "Cannot start the browser";

// The program's one window, set when it is created.
extern TForm1* Form1;

// Settings of the web links: the browser and the two addresses.
extern const char* const kBrowserProgram;
extern const char* const kMakerSiteAddress;
extern const char* const kProductPageAddress;

}  // namespace wayferry
