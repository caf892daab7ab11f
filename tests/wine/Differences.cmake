# Cases where Windows' GDI (Wine's, on this machine) answers otherwise than the stand-in that the
# case was written against: GDI's own halftone palette and nearest-colour mapping, a selected
# palette that an 8-bit copy does not take, a device bitmap's fourth byte, a top-down section
# reported with a positive height, a section's own image size and colour count recomputed,
# planes GDI does not keep, a huge bitmap made lazily. Under Wine they are left out of their
# program and reported as skipped, by name; Wine's GDI is a test bench, not the reference.
set(glimmerdeck_gdi_differs_raster_tests
  ColourTableValues.HalftonePaletteEntryByEntry
  BitmapTest.FailedSizingLeavesSizeAndStoreAsTheyWere)
set(glimmerdeck_gdi_differs_encoding_tests
  Cases/HeaderRules.DescribeTheCopy/FourPlanesOfOneBit
  Cases/HeaderRules.DescribeTheCopy/ThreePlanesOfEightBits
  Cases/HeaderRules.DescribeTheCopy/TwoPlanesOfSixteenBits
  Cases/HeaderRules.DescribeTheCopy/SectionWithThreePlanes
  Cases/HeaderRules.DescribeTheCopy/SectionImageSizeTooSmall
  Cases/HeaderRules.DescribeTheCopy/SectionKeepsColourCountAtItsDepth
  Cases/HeaderRules.DescribeTheCopy/SectionOwnImageSize
  Cases/HeaderRules.DescribeTheCopy/SectionOwnImageSizeExact
  Cases/HeaderRules.DescribeTheCopy/TopDownRequest0
  Cases/HeaderRules.DescribeTheCopy/TopDownRequest256
  Cases/WrittenFiles.HoldHeadersTableAndRows/w16_h16_bpp4
  Cases/WrittenFiles.HoldHeadersTableAndRows/w16_h16_bpp8
  Cases/WrittenFiles.HoldHeadersTableAndRows/w32_h32_bpp4
  Cases/WrittenFiles.HoldHeadersTableAndRows/w32_h32_bpp8
  Cases/WrittenFiles.HoldHeadersTableAndRows/w5_h7_bpp8
  RecordingTest.DeviceFormatIsWrittenAt32BitsWithoutTable
  RecordingTest.GetDIBUsesAGivenPaletteAndPutsTheOldOneBack
  Requests/IconPixels.MatchThePictureMappedToTheTable/colours256)
set(glimmerdeck_gdi_differs_golden_tests
  Fixture/GoldenFiles.AreWrittenByteForByte/fixture5x3_bmp8_bmp
  Fixture/GoldenFiles.AreWrittenByteForByte/fixture5x3_ico256_ico
  Fixture/GoldenFiles.AreWrittenByteForByte/fixture7x4_bmp8_bmp
  Fixture/GoldenFiles.AreWrittenByteForByte/fixture7x4_ico256_ico)
