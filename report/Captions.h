#pragma once

// The captions the details dialog sets beside the figures of a drive, in the order of its tabs.
// The terminal report prints the same captions beside the same figures, so both take them from here.
inline constexpr const char* DriveTypeCaption = "ドライブの種類：";
inline constexpr const char* SectorsPerClusterCaption = "クラスター当りのセクター：";
inline constexpr const char* BytesPerSectorCaption = "セクター当りのバイト：";
inline constexpr const char* ClustersCaption = "クラスタ数：";
inline constexpr const char* VolumeLabelCaption = "ボリュームラベル：";
inline constexpr const char* SerialCaption = "シリアル番号：";
inline constexpr const char* FileSystemCaption = "ファイルシステム：";
inline constexpr const char* LongNamesCaption = "ロングファイル名：";

// The usage tab's captions stand without a colon beside their legend; the main window heads its
// chart with the first two.
inline constexpr const char* UsedCaption = "使用領域";
inline constexpr const char* FreeCaption = "空き領域";
inline constexpr const char* TotalCaption = "総容量";
