// The layout module: the book layout object with its defaults and presets, trim sizes, paper
// colours, fonts, the one merge step for stored layouts and the blank test for matter texts.
// Pure: no React, no bridge.
export * from "./defaults";
export * from "./presets";
export * from "./trimSizes";
export * from "./fonts";
export * from "./fontFiles";
export * from "./merge";
export * from "./matterText";
