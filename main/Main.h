// TForm1, the one window of Wayferry Utility: a borderless picture of the receiver's front whose
// keys are the commands and whose screen, ListBox3, is the status panel.
//
// How a command flows: a click on a key area (Image2 ... Image9) calls its handler; a conversion
// handler (BitBtn1Click ... BitBtn4Click, Image8Click) asks OpenDialog1 for the input file and
// performs one conversion run on it with ListBox1 and ListBox2 (out of sight, beyond the client
// area) as its echo lists and ListBox3 as its status panel; the run asks the kind's line conversion
// to turn each line read into the line written, and finally appends "Convertion Completed." to the
// status panel. Pointer movements over the key areas put the key's caption into the status panel;
// pressing the background, the banner or the panel and moving drags the window. A failure that
// leaves a handler is shown in the error box, and the window goes back to idle.
#pragma once

#include <QWidget>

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

  // Runs the conversion of the kind on one file, as a key does once its dialog has chosen it.
  void ConvertFile(ConversionKind kind, const QString& path);

  // Replaceable for tests: the clock of the name letter and date text, and what starts the web
  // browser. (OpenDialog1->Show replaces the dialog.)
  RunClock* Clock;
  ProgramStarter StartBrowser;

 private:
  // A conversion key: asks OpenDialog1 for the input, then converts it; a cancel changes nothing.
  void Convert(ConversionKind kind);
  void ShowCaption(std::initializer_list<std::string_view> lines);
  void OpenLink(const char* address);

  SystemRunClock systemClock_;
};

// The program's one window, set when it is created.
extern TForm1* Form1;

// Settings of the web links: the browser and the two addresses.
extern const char* const kBrowserProgram;
extern const char* const kMakerSiteAddress;
extern const char* const kProductPageAddress;

}  // namespace wayferry
