#pragma once

#include "report/DriveReport.h"

#include "platform/vcl/TBevel.h"
#include "platform/vcl/TButton.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TFormDescription.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TPageControl.h"
#include "platform/vcl/TPaintBox.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TTabSheet.h"

// The details dialog: physical disk, volume and usage of the drive it was opened for, with the
// usage disc. It takes the report's texts and the disc's sizes when it is activated, right after
// the click's query, and keeps them while it is open, whatever the chart behind it queries.
class TForm2 : public TForm {
public:
    explicit TForm2(TComponent* Owner);

    TPanel* Panel1;
    TButton* Button1;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TTabSheet* TabSheet3;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TLabel* Label9;
    TLabel* Label10;
    TLabel* Label11;
    TLabel* Label12;
    TLabel* Label13;
    TLabel* Label14;
    TLabel* Label15;
    TLabel* Label16;
    TLabel* Label17;
    TLabel* Label18;
    TLabel* Label19;
    TLabel* Label20;
    TLabel* Label21;
    TLabel* Label22;
    TLabel* Label23;
    TLabel* Label24;
    TLabel* Label25;
    TLabel* Label26;
    TPaintBox* PaintBox1;
    TBevel* Bevel1;
    TPanel* Panel2;
    TPanel* Panel3;
    TLabel* Label27;

    void PaintBox1Paint(TObject* Sender);
    void FormActivate(TObject* Sender);
    void Button1Click(TObject* Sender);

    // DriveReport as each activation finds it: what the labels and the disc show until the next.
    TDriveReport ShownReport;
};

extern const TFormDescription TFORM2;
extern TForm2* Form2;
