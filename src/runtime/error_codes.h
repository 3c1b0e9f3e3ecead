// The error catalogue: every error code of the player, its name and its
// built-in English message, from one list.
//
// 0 is success; 1000..1301 name a failure with a fixed message (see
// FormatErrorText). ErrorCode stays a plain 32-bit integer because commands
// share the same return channel with small non-negative result counts and
// the gosub requests -1 and -2.
//
// Code refers to a failure only by its name (kErrBrushNotFound), never by
// its number, and defines no code of its own: add a line to the list below.
// The error catalogue test rejects numbers and local definitions elsewhere.
#pragma once

#include <cstdint>

namespace kal {

using ErrorCode = int32_t;

// X(Name, code, message): the constant kErrName = code with its message.
// The list runs from 1000 to 1301 without gaps. "%s" is filled from
// Errors.argText, "%d" / "%ld" from Errors.argNumber. nullptr: no fixed text
// (ComposedMessage and ScriptMessage show Errors.argText as a whole; the two
// unassigned codes format as "Unknown error code!").
#define KAL_ERROR_CATALOGUE(X) \
    X(OutOfMemory, 1000, "Out of memory!") \
    X(Unimplemented, 1001, "Unimplemented command!") \
    X(NoReturnValue, 1002, "No return value specified!") \
    X(UserAbort, 1003, "User abort!") \
    X(OpenScreen, 1004, "Error opening screen!") \
    X(ShortWrite, 1005, "Could not write all characters to file!\nCheck if there is enough free space!") \
    X(UnterminatedString, 1006, "Unterminated string!") \
    X(UnknownCondition, 1007, "Unknown condition!") \
    X(ColonSeparator, 1008, "Multiple commands in one line have to be separated by a colon!") \
    X(ShortRead, 1009, "Could not read all characters from file!\nCheck if it is read protected!") \
    X(OpenWindow, 1010, "Unable to open window!") \
    X(ElseWithoutIf, 1011, "ELSE without IF!") \
    X(EndIfWithoutIf, 1012, "ENDIF without IF!") \
    X(IfWithoutEndIf, 1013, "IF without ENDIF!") \
    X(NotEnoughArguments, 1014, "Not enough arguments!") \
    X(ForWithoutNext, 1015, "FOR without NEXT!") \
    X(NextWithoutFor, 1016, "NEXT without FOR!") \
    X(WhileWithoutWend, 1017, "WHILE without WEND!") \
    X(Syntax, 1018, "General syntax error!") \
    X(WrongType, 1019, "Wrong data type specified!") \
    X(VariableNameSyntax, 1020, "Syntax error in variable name!") \
    X(WendWithoutWhile, 1021, "WEND without WHILE!") \
    X(UnknownCommand, 1022, "Unknown command %s !") \
    X(TooManyArgumentsOrBracket, 1023, "You specified too many arguments or forgot a close bracket!") \
    X(ValueExpected, 1024, "Value expected!") \
    X(CannotOpen, 1025, "Cannot open %s !") \
    X(VariableExpected, 1026, "Variable expected!") \
    X(LabelInFor, 1027, "Labels within a For() loop are not allowed!") \
    X(LabelInIf, 1028, "Labels inside If() conditions are not allowed!") \
    X(LabelInWhile, 1029, "Labels within a While() loop are not allowed!") \
    X(WrongOperator, 1030, "Wrong operator for this type!") \
    X(ScriptIcon, 1031, "Cannot open script' icon!") \
    X(EventExpected, 1032, "You need to specify a Kalimbra event!") \
    X(EmptyTextObject, 1033, "Cannot create empty text objects!") \
    X(EmptyScript, 1034, "Your script is empty!") \
    X(CommentStructure, 1035, "Incoherent comment structure!") \
    X(VariableAlreadyUsed, 1036, "This variable was already used and initialized!") \
    X(FloatFormat, 1037, "Illegal float number format!") \
    X(ArrayFieldExpected, 1038, "You need to specify an array field!") \
    X(ArrayFieldRange, 1039, "Specified array field is out of range!") \
    X(ReturnWithoutGosub, 1040, "Return without Gosub!") \
    X(ObjectNotFound, 1041, "Requested object not found!") \
    X(ConstantNotFound, 1042, "Constant not found!") \
    X(LockDirectoryUnnamed, 1043, "Error locking directory!") \
    X(CannotLoadPicture, 1044, "Cannot load picture %s!\nMake sure that you have a datatype for this format!") \
    X(CannotReadFile, 1045, "Cannot read file %s !") \
    X(NotProtracker, 1046, "Module is not in Protracker format!") \
    X(UnknownEscape, 1047, "Unknown sequence character after backslash!") \
    X(LockDirectory, 1048, "Error locking directory %s !") \
    X(UnknownKeyword, 1049, "Unknown keyword!") \
    X(Kickstart, 1050, "You need at least Kickstart 3.0!") \
    X(FreeDisplayedBGPic, 1051, "You cannot free the background picture that is currently\ndisplayed!") \
    X(CannotWriteFile, 1052, "Cannot write to file %s !") \
    X(ScriptVersion, 1053, "This script requires at least Kalimbra %s !") \
    X(CommandReturnsNothing, 1054, "This command does not return anything!") \
    X(WrongUsage, 1055, "Wrong usage/parameters for this command!\nRead the documentation!") \
    X(SelectBGPicActive, 1056, "This command cannot be used when SelectBGPic() is active!") \
    X(ArrayNotDeclared, 1057, "Array \"%s[]\" was not declared!") \
    X(NameUsedByCommand, 1058, "This variable name is already used by a command!") \
    X(NoScriptFile, 1059, "No script filename specified!") \
    X(WrongArguments, 1060, "Wrong arguments specified!") \
    X(DoubleDeclaration, 1061, "Double declaration! Number already assigned previously!") \
    X(EqualSignExpected, 1062, "Equal sign expected!") \
    X(CannotLoadAnim, 1063, "Cannot load animation! Make sure that you got at least\nversion 40 of animation.datatype and realtime.library!\nPlease note that MorphOS does not have a datatype\nfor IFF ANIM files currently. So if you want to use\nIFF ANIM files, you need to install a datatype first,\ne.g. the IFF ANIM datatype of OS3.1!") \
    X(ComposedMessage, 1064, nullptr) \
    X(CannotLoadSample, 1065, "Cannot load sample %s !\nMake sure you have a datatype for this sample format!\n" \
      "Samples are read as RIFF WAVE, IFF 8SVX or IFF 16SV files with 8 or 16 bits per\n" \
      "sample; convert other formats to one of these before linking them.") \
    X(InternalLimit, 1066, "Internal limit encountered! Contact the author...") \
    X(PublicScreenNotFound, 1067, "Cannot find the specified public screen!") \
    X(LinkedBrush, 1068, "This command cannot handle linked brushes!") \
    X(ObjectIdNotPositive, 1069, "Please use only positive integers for your objects!") \
    X(AudioSystem, 1070, "General AHI error!\nCheck your AHI installation and settings!") \
    X(NameTooLong, 1071, "Variable length is limited to 64 characters!") \
    X(LabelNotFound, 1072, "Cannot find label \"%s\" !") \
    X(LabelDefinedTwice, 1073, "Label \"%s\" was already defined!") \
    X(KeywordNotAllowed, 1074, "Keywords are not allowed here!") \
    X(ConstantNotAllowed, 1075, "Constants are not allowed here!") \
    X(InvalidSeek, 1076, "Invalid seek position specified!") \
    X(ConstantDeclaredTwice, 1077, "Constant #%s was already declared!") \
    X(LayersRequired, 1078, "This function requires enabled layers!") \
    X(LayerNotLinkable, 1079, "This layer is not supported by GetBrushLink()!") \
    X(UnknownAttribute, 1080, "Unknown attribute specified!") \
    X(LayerRange, 1081, "Specified layer is out of range!") \
    X(SelectBrushActive, 1082, "This command cannot be used when SelectBrush() is active!") \
    X(PointerImage, 1083, "Pointer image must be in 4 colors and not wider than 16 pixels!") \
    X(CreateDirectory, 1084, "Error creating directory %s !") \
    X(DisplaySize, 1085, "Unable to change display size to %s !") \
    X(BGPicWithDesktop, 1086, "You cannot specify an initial BGPic together with DISPLAYDESKTOP!") \
    X(GuiGfxLibrary, 1087, "Cannot open guigfx.library version 20! Make sure\nthat you have at least version 20 installed!") \
    X(RenderLibrary, 1088, "Cannot open render.library version 30! Make sure\nthat you have at least version 30 installed!") \
    X(DivisionByZero, 1089, "Division by zero!") \
    X(WarpUp, 1090, "You need at least WarpUP v5.1 for this program!") \
    X(StringConstantNotAllowed, 1091, "You cannot specify string constants here!") \
    X(LabelInFunction, 1092, "Labels are not allowed in functions!") \
    X(AnimFrameRange, 1093, "Specified animation frame is out of range!") \
    X(RepeatWithoutUntil, 1094, "REPEAT without UNTIL!") \
    X(UntilWithoutRepeat, 1095, "UNTIL without REPEAT!") \
    X(FunctionWithoutEnd, 1096, "FUNCTION without ENDFUNCTION!") \
    X(EndFunctionWithoutFunction, 1097, "ENDFUNCTION without FUNCTION!") \
    X(UnexpectedSymbol, 1098, "Unexpected symbol!") \
    X(ParameterExpected, 1099, "Variable, closing bracket or \"...\" expected!") \
    X(NoLoopToBreak, 1100, "No loop to break!") \
    X(TokenExpected, 1101, "\"%s\" expected!") \
    X(OpeningBracketExpected, 1102, "Opening bracket expected!") \
    X(ClosingBracketExpected, 1103, "Closing bracket expected!") \
    X(OpeningBraceExpected, 1104, "Opening brace expected!") \
    X(ClosingBraceExpected, 1105, "Closing brace expected!") \
    X(OpeningSquareBracketExpected, 1106, "Opening square bracket expected!") \
    X(ClosingSquareBracketExpected, 1107, "Closing square bracket expected!") \
    X(CommaExpected, 1108, "Comma expected!") \
    X(TooManySyntaxLevels, 1109, "Too many syntax levels!") \
    X(WhileTooComplex, 1110, "WHILE condition too complex!") \
    X(AsciiCodeRange, 1111, "ASCII code specification is out of range!") \
    X(CharConstantTooLong, 1112, "Character constant too long!") \
    X(EmptyCharConstant, 1113, "Empty character constant not allowed!") \
    X(HexDecimalPoint, 1114, "Decimal point used in hexadecimal value!") \
    X(NumberConcatenation, 1115, "A space is necessary between number concatenations!") \
    X(TooManyLocals, 1116, "Too many local variables!") \
    X(TooManyUpvalues, 1117, "Too many upvalues!") \
    X(TooManyParameters, 1118, "Too many parameters!") \
    X(TooManyConstructorItems, 1119, "Too many items in a constructor!") \
    X(TooManyLines, 1120, "Too many lines in a chunk!") \
    X(TooComplex, 1121, "Expression or function too complex!") \
    X(ControlStructureTooLong, 1122, "Control structure too long!") \
    X(ColonExpected, 1123, "Colon expected!") \
    X(CaseNotConstant, 1124, "Case expression must be constant!") \
    X(SwitchWithoutEnd, 1125, "SWITCH without ENDSWITCH!") \
    X(EndSwitchWithoutSwitch, 1126, "ENDSWITCH without SWITCH!") \
    X(BlockWithoutEnd, 1127, "BLOCK without ENDBLOCK!") \
    X(EndBlockWithoutBlock, 1128, "ENDBLOCK without BLOCK!") \
    X(CompareNumberString, 1129, "Attempt to compare a number with a string!") \
    X(ConcatTypes, 1130, "Wrong data types for concatenation!") \
    X(TableNotFound, 1131, "Table %s not found!") \
    X(FunctionNotFound, 1132, "Function %s not found!") \
    X(InternalLimitCode, 1133, "Internal limit reached! Error code %s.") \
    X(StackOverflow, 1134, "Stack overflow!") \
    X(CodeSizeOverflow, 1135, "Code size overflow!") \
    X(ConstantTableOverflow, 1136, "Constant table overflow!") \
    X(NumberExpected, 1137, "Number expected in argument %ld!") \
    X(StringExpected, 1138, "String expected in argument %ld!") \
    X(TableExpected, 1139, "Table expected in argument %ld!") \
    X(ReadOnlyFile, 1140, "File was opened in read-only mode!") \
    X(WriteOnlyFile, 1141, "File was opened in write-only mode!") \
    X(DeleteFile, 1142, "Could not delete file!") \
    X(Examine, 1143, "Could not examine %s!") \
    X(Rename, 1144, "Could not rename file!") \
    X(OffsetRange, 1145, "Specified offset is out of range!") \
    X(SelectMaskActive, 1146, "This command cannot be used when SelectMask() is active!") \
    X(ActiveBGPic, 1147, "Attempt to modify the active background picture!") \
    X(ActiveBrush, 1148, "Attempt to modify the active brush!") \
    X(GotoInFunction, 1149, "You cannot use GOTO/GOSUB inside functions!") \
    X(ReservedWord, 1150, "You cannot use this reserved word here!") \
    X(CannotLock, 1151, "Could not lock bitmap!") \
    X(PaletteScreen, 1152, "Kalimbra does not run on palette screens!\nPlease switch to a high or true color mode!") \
    X(NegativeCoords, 1153, "Negative coordinates are not allowed here!") \
    X(NotAnimLayer, 1154, "Specified layer is not an anim layer!") \
    X(BrushSizeMismatch, 1155, "Brush size does not match specified arguments!") \
    X(EndWithWithoutWith, 1156, "ENDWITH without WITH!") \
    X(WithWithoutEnd, 1157, "WITH without ENDWITH!") \
    X(FieldNotInitialized, 1158, "Table field %s was not initialized!") \
    X(LabelOutsideMain, 1159, "Labels are only allowed in the main script block!") \
    X(LayerNameAssigned, 1160, "Layer name was already assigned!") \
    X(LayersMustBeOff, 1161, "Layers must be turned off when using this function!") \
    X(LayersOffscreen, 1162, "Layers cannot be turned on/off while off-screen rendering is active!") \
    X(NoLoopToContinue, 1163, "No loop to continue!") \
    X(LoopNumberRange, 1164, "Loop number is out of range!") \
    X(IntegerExpected, 1165, "Integer value expected!") \
    X(SelectAlphaChannelActive, 1166, "This command cannot be used when SelectAlphaChannel() is active!") \
    X(PixelRange, 1167, "Specified pixel is out of range!") \
    X(NoAlphaSupport, 1168, "Your picture.datatype does not support alpha channel!") \
    X(NoAlphaChannel, 1169, "Image \"%s\" does not have an alpha channel!") \
    X(UnknownPixelFormat, 1170, "Unknown pixel format detected! Kalimbra cannot run on this screen!") \
    X(NoMask, 1171, "This brush does not have a mask!") \
    X(ForeverWithoutRepeat, 1172, "FOREVER without REPEAT!") \
    X(BrushNotFound, 1173, "Could not find brush %ld!") \
    X(TextObjectNotFound, 1174, "Could not find text object %ld!") \
    X(AnimNotFound, 1175, "Could not find anim %ld!") \
    X(BGPicNotFound, 1176, "Could not find BGPic %ld!") \
    X(SampleNotFound, 1177, "Could not find sample %ld!") \
    X(FileHandleNotFound, 1178, "Could not find file handle %ld!") \
    X(MemBlockNotFound, 1179, "Could not find memory block %ld!") \
    X(TimerNotFound, 1180, "Could not find timer %ld!") \
    X(MoveQueueNotFound, 1181, "Could not find move queue %ld!") \
    X(StringOrNumberExpected, 1182, "String or number expected in argument %ld!") \
    X(PercentFormat, 1183, "Invalid percent format in argument %ld!") \
    X(FunctionExpected, 1184, "Function expected in argument %ld!") \
    X(UnmatchedParentheses, 1185, "Unmatched parentheses!") \
    X(OperatorNotAllowed, 1186, "This operator cannot be used here!") \
    X(ButtonNotFound, 1187, "Could not find button %ld!") \
    X(NumberFieldExpected, 1188, "Number expected in table argument \"%s\"!") \
    X(CallbackNumber, 1189, "Callback function was expected to return a number!") \
    X(ButtonsNeedBGPic, 1190, "A BGPic needs to be active while calling button functions!") \
    X(HexFormat, 1191, "Invalid hexadecimal specification!") \
    X(TooManyArguments, 1192, "Too many arguments for this function!") \
    X(IntervalNotFound, 1193, "Could not find interval function %ld!") \
    X(TimeoutNotFound, 1194, "Could not find timeout function %ld!") \
    X(SampleToSoundCard, 1195, "Error loading sample to sound card!") \
    X(StringValueExpected, 1196, "String expected!") \
    X(UnexpectedEof, 1197, "Unexpected end of file!") \
    X(VmTypeMismatch, 1198, "Virtual machine data type mismatch!") \
    X(BadBytecodeInteger, 1199, "Bad integer in bytecode!") \
    X(BadBytecodeUpvalues, 1200, "Bad upvalues in bytecode!") \
    X(BadBytecodeConstant, 1201, "Bad constant type in bytecode!") \
    X(BadBytecode, 1202, "Bad bytecode!") \
    X(BadBytecodeSignature, 1203, "Bad bytecode signature!") \
    X(BytecodeNumberFormat, 1204, "Unknown number format in bytecode!") \
    X(InvalidNextKey, 1205, "Invalid key for next table item!") \
    X(TableOverflow, 1206, "Table overflow!") \
    X(TableIndexNaN, 1207, "Table index is NaN!") \
    X(AppletVersion, 1208, "This applet requires at least Kalimbra %s!") \
    X(UnknownSection, 1209, "Unknown section in applet!") \
    X(NotAnApplet, 1210, "%s is no Kalimbra applet!") \
    X(CompileNotPossible, 1211, "Compilation is not possible with KalimbraPlayer!") \
    X(FileDoesNotExist, 1212, "File %s does not exist!") \
    X(MagicKey, 1213, "Cannot locate magic key in player file!") \
    X(ClipRegionNotFound, 1214, "Could not find clip region %ld!") \
    X(NoLongerSupported, 1215, "This function is not supported any longer!") \
    X(CoordsRange, 1216, "Specified coordinates are out of range!") \
    X(SizeNotPositive, 1217, "Width/height values must be greater than 0!") \
    X(SpriteNotFound, 1218, "Could not find sprite %ld!") \
    X(SpriteNotOnScreen, 1219, "Sprite %ld is not on screen!") \
    X(UnknownDirective, 1220, "Unknown preprocessor command @%s!") \
    X(UnknownTag, 1221, "Unknown tag \"%s\"!") \
    X(MaskAndAlpha, 1222, "Mask and alpha channel are mutually exclusive!") \
    X(RemoveSprites, 1223, "Please remove all sprites first!") \
    X(ClipRegionTooLarge, 1224, "Clip region does not fit into the output device's dimensions!") \
    X(RemoveClipRegion, 1225, "Please remove clip region before enabling layers!") \
    X(SpriteOnScreen, 1226, "Cannot modify a sprite that is on screen!") \
    X(LinkedSprite, 1227, "Cannot modify a linked sprite!") \
    X(EndDoubleBufferFirst, 1228, "Please end double buffering first!") \
    X(DoubleBufferTransparent, 1229, "Double buffering is currently not supported for transparent displays!") \
    X(MusicNotFound, 1230, "Could not find music %ld!") \
    X(MusicNotPlaying, 1231, "Music %ld is not currently playing!") \
    X(SeekRange, 1232, "Specified seek position is out of range!") \
    X(MusicAndModule, 1233, "Music and tracker modules cannot be played at the same time!") \
    X(UnknownMusicFormat, 1234, "Unknown music format!") \
    X(MusicUnsupported, 1235, "Music format does not support this function!") \
    X(TableOrNilExpected, 1236, "Table or Nil expected!") \
    X(ProtectedMetatable, 1237, "Cannot change a protected metatable!") \
    X(ScriptMessage, 1238, nullptr) \
    X(AddTask, 1239, "Error adding task to the system!") \
    X(SetUpTask, 1240, "Error setting up task! (%s)") \
    X(ReadPastEnd, 1241, "Cannot read beyond end of file!") \
    X(WrongBackfill, 1242, "Wrong backfill configuration!") \
    X(NotDoubleBuffering, 1243, "Double buffering mode is not currently active!") \
    X(LengthExceedsString, 1244, "Specified length exceeds string length!") \
    X(GfxCache, 1245, "An error occurred while processing the gfx cache!") \
    X(StringFieldExpected, 1246, "String expected in table argument \"%s\"!") \
    X(NoAppletFile, 1247, "No applet filename specified!") \
    X(Unassigned1248, 1248, nullptr) \
    X(NotDirectory, 1249, "%s is not a directory!") \
    X(UnknownFormatTag, 1250, "Text format tag after square bracket not recognized!") \
    X(FormatTagSyntax, 1251, "Syntax error in text format specification!") \
    X(FormatTagArguments, 1252, "Not enough arguments to this text format tag!") \
    X(DefaultFont, 1253, "Error opening default font!") \
    X(NoAntiAlias, 1254, "This font type does not support anti-aliased output!") \
    X(CreatePort, 1255, "Could not create message port!") \
    X(RexxNotRunning, 1256, "ARexx server is not running!") \
    X(RexxError, 1257, "Rexx interpreter returned an error! (%s)") \
    X(CallbackString, 1258, "Callback function was expected to return a string!") \
    X(PortExists, 1259, "There is already a port with the name %s!") \
    X(BadIffSample, 1260, "Bad data in IFF 8SVX or IFF 16SV file!") \
    X(UnsupportedCompression, 1261, "This sound file uses an unsupported compression format!") \
    X(BadWave, 1262, "Bad data in RIFF WAVE file!") \
    X(MusicNotPaused, 1263, "This music is not in pause state!") \
    X(Unassigned1264, 1264, nullptr) \
    X(UnknownExeType, 1265, "Unknown executable type specified!") \
    X(AudioDevice, 1266, "Cannot open audio device!") \
    X(SaveDatatype, 1267, "Cannot open specified datatype for saving!") \
    X(SaveDatatypeFailed, 1268, "Datatype used for saving returned an error code!") \
    X(AnimFrame, 1269, "Error loading animation frame!") \
    X(LayersEnabled, 1270, "This function cannot be used with layers enabled!") \
    X(ShortIfOneLine, 1271, "Short IF statement must be on a single line!") \
    X(SysVersion, 1272, "Your Kalimbra.sys version is too old!") \
    X(SystemBaseKey, 1273, "Key \"%s\" not found in system base!") \
    X(PortNotFound, 1274, "Port \"%s\" could not be found!") \
    X(ScreenTooSmall, 1275, "The active screen is not large enough to hold a %s display!") \
    X(SavePng, 1276, "Error saving PNG picture!") \
    X(MacOsVersion, 1277, "Kalimbra requires at least version 10.4 (Tiger) of Mac OS!") \
    X(StreamAsSample, 1278, "Cannot load audio stream as a sample!") \
    X(AudioConverter, 1279, "Error creating an audio converter for this format!") \
    X(RenderCallback, 1280, "Error installing render callback on mixer bus!") \
    X(SetAttributes, 1281, "Error setting file attributes!") \
    X(SetDate, 1282, "Error setting file date!") \
    X(SetComment, 1283, "Error setting file comment!") \
    X(DateFormat, 1284, "Invalid date format specification!") \
    X(LockPath, 1285, "Error locking %s!") \
    X(SetUpThread, 1286, "Error setting up thread!") \
    X(NotSupported, 1287, "This feature is currently not supported on this platform!") \
    X(AudioChannel, 1288, "Could not allocate audio channel for this sound!") \
    X(CreateEvent, 1289, "Error creating unnamed event object!") \
    X(SoundNotification, 1290, "Error obtaining sound notification interface!") \
    X(SoundNotifyPositions, 1291, "Error setting sound buffer notification positions!") \
    X(StartSoundBuffer, 1292, "Error starting sound buffer playback!") \
    X(AudioFileProperties, 1293, "Error getting audio file properties!") \
    X(MediaSetup, 1294, "Error setting up DirectShow environment! (#%ld)") \
    X(RegisterWindowClass, 1295, "Error registering window class!") \
    X(SetUpTimer, 1296, "Error setting up timer function!") \
    X(AllocSemaphore, 1297, "Error allocating semaphore object!") \
    X(SampleBits, 1298, "Kalimbra currently only supports 8 or 16 bit sounds!") \
    X(DisplayMinimized, 1299, "This function cannot be used with a minimized display!") \
    X(CreateCommodity, 1300, "Error creating commodity object!") \
    X(SetUpMessagePort, 1301, "Error setting up message port!")

// Success has no line in the catalogue and lies outside its range, so ErrorMessage and ErrorName
// return nullptr for it and FormatErrorText would print "Unknown error code!". Test for success
// before asking for a text. Because the codes share their channel with result counts and gosub
// requests, a value other than kOk is not by itself a failure; the failures are the values from
// kFirstErrorCode to kLastErrorCode.
inline constexpr ErrorCode kOk = 0;
// Turns one catalogue line into one constant by pasting the name onto kErr; the text is dropped
// here. For example, X(BrushNotFound, 1173, ...) becomes inline constexpr ErrorCode
// kErrBrushNotFound = 1173; with its own semicolon, as the list puts no separator between entries.
// The constants are inline so that every source file including this header shares one definition.
// The name in the list must therefore be a plain identifier part, without quotes or the prefix,
// and it is also what ErrorName later returns as text.
#define KAL_ERROR_CONSTANT(name, code, text) inline constexpr ErrorCode kErr##name = code;
// Expands the whole list into constants. A repeated name fails right here as a redefinition, but a
// repeated or skipped number still compiles at this point and is caught by the static assertions
// in error_messages.cpp. Each list line except the last must end in a backslash, or the macro
// stops early. The expansion counts as a single source line, so a compiler error in any entry may
// be reported here rather than at the entry itself. The same list is expanded again for the
// message table, which is why number, name and text cannot drift apart.
KAL_ERROR_CATALOGUE(KAL_ERROR_CONSTANT)
#undef KAL_ERROR_CONSTANT

// First and last code with a catalogue entry.
inline constexpr ErrorCode kFirstErrorCode = kErrOutOfMemory;
// Must name the last entry of the list, because the lookup in error_messages.cpp uses it as its
// upper bound and the table size is checked against it. Today that gives 1301 - 1000 + 1 = 302
// entries. A new code goes to the end with the next number, 1302, and this constant has to move to
// its name; otherwise the table holds 303 entries against an expected 302 and the build stops.
// Inserting a code in the middle would instead renumber every entry after it.
inline constexpr ErrorCode kLastErrorCode = kErrSetUpMessagePort;

// The catalogue text of code, or nullptr when the code has none (outside
// 1000..1301, the two unassigned codes, and the two codes whose text is
// Errors.argText).
const char* ErrorMessage(ErrorCode code);

// The catalogue name of code without its prefix ("BrushNotFound"), or
// nullptr outside 1000..1301.
const char* ErrorName(ErrorCode code);

}  // namespace kal
