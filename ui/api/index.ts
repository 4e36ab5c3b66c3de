// The interface's command module: one function per native command, the image upload, the export
// file save and the placeholders of features the application does not offer.
import * as bible from "./bible";
import * as canvas from "./canvas";
import * as layout from "./layout";
import * as manuscript from "./manuscript";
import * as perspectives from "./perspectives";
import * as projects from "./projects";
import * as revisions from "./revisions";
import * as saveFile from "./saveFile";
import * as scenes from "./scenes";
import * as stats from "./stats";
import * as unavailable from "./unavailable";
import * as upload from "./upload";

export * from "./bible";
export * from "./canvas";
export * from "./layout";
export * from "./manuscript";
export * from "./perspectives";
export * from "./projects";
export * from "./revisions";
export * from "./saveFile";
export * from "./scenes";
export * from "./stats";
export * from "./unavailable";
export * from "./upload";
export type * from "./fields";
export type * from "./records";

const {
  AI_UNAVAILABLE_TEXT: _aiText,
  ONLINE_ACCOUNT_UNAVAILABLE_TEXT: _accountText,
  ...unavailableFunctions
} = unavailable;

/** Every public function of the module, keyed by name, for callers that pick one at the moment of use. */
export const api = Object.freeze({
  ...projects,
  ...canvas,
  ...manuscript,
  ...scenes,
  ...perspectives,
  ...revisions,
  ...bible,
  ...layout,
  ...stats,
  ...upload,
  ...saveFile,
  ...unavailableFunctions,
});
