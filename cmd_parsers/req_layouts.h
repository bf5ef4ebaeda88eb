// Answer layouts of the family rows: one per packed answer struct, built from
// the struct itself (req_layouts.cpp). Rows name them in `answer_layout`.
#pragma once
#include "cmd_parsers/req_layout.h"

// Configuration records.
extern const req_layout kLayoutGprsAccount, kLayoutBasePosition, kLayoutFtpServer, kLayoutMailAccount, kLayoutCloudPara,
    kLayoutCloudServicePara, kLayoutBuzzerControl, kLayoutChannelListNoLimit, kLayoutHwInfo, kLayoutRadioAddtion,
    kLayoutRadioCallsign, kLayoutGnssDataAnswer;
// Web family.
extern const req_layout kLayoutCgiWifiAp, kLayoutCgiBtPin, kLayoutCgiIndexedU32, kLayoutCgiLinkIp, kLayoutCgiLinkSource,
    kLayoutCgiLinkAccount, kLayoutCgiNetserver, kLayoutCgiRecordPara, kLayoutCgiEthIp, kLayoutCgiPortSub,
    kLayoutCgiMailAlertAddr, kLayoutCgiFtpEncrypt, kLayoutCgiFileBaseInfo, kLayoutCgiAntennaInfo, kLayoutCgiOemConfig,
    kLayoutCgiSystemTime, kLayoutCgiRunTime, kLayoutCgiDiskInfo, kLayoutCgiLogFile, kLayoutCgiPushLog, kLayoutCgiPath;
// Device-stream family.
extern const req_layout kLayoutDsmWifiApPara, kLayoutDsmLinkWord, kLayoutDsmLinkIpAddr, kLayoutDsmLinkDataSource,
    kLayoutDsmLinkAccount, kLayoutDsmRecordPara, kLayoutDsmIndexWord, kLayoutDsmDataFeature;
// Panel family.
extern const req_layout kLayoutUiEthIp, kLayoutUiDiskInfo, kLayoutUiMarkerInfo, kLayoutUiRadioChannel,
    kLayoutUiRecordPara, kLayoutUiSubInfo, kLayoutUiLinkSource, kLayoutUiLinkIp, kLayoutUiLinkServerType,
    kLayoutUiLanguageInfo;
// Shared device set.
extern const req_layout kLayoutDevIoDataConfigList, kLayoutDevNetrtkPara, kLayoutDevRecentPositions,
    kLayoutDevVtpppRange, kLayoutDevSubGnssDataList, kLayoutDevFirewallGet;
