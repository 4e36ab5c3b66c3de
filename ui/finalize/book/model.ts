// The book as every output sees it: matter pages, chapters with their scenes, and inside each scene
// a closed set of blocks holding inline runs, plus the numbered note texts. Plain records only; the
// builder makes them once from the stored data and the layout, the outputs only read them.
import type { MatterId } from "./matter";

export type Alignment = "left" | "center" | "right" | "justify";

/** Inline formatting a run carries; absent means off. */
export interface Marks {
  bold?: true;
  italic?: true;
  underline?: true;
  strike?: true;
  smallCaps?: true;
  code?: true;
  highlight?: true;
}

export type Inline =
  | { kind: "text"; text: string; marks: Marks; href?: string }
  | { kind: "lineBreak" }
  /** The marker of a note; its text is the book's note of this number. */
  | { kind: "noteRef"; number: number }
  | { kind: "picture"; src: string; alt: string };

/** A callout box's frame and fill, each a checked CSS colour or number. */
export interface CalloutFrame {
  borderColor: string;
  backgroundColor: string;
  borderWidth: number;
  borderRadius: number;
  padding: number;
}

export type Block =
  /** `loose`: a piece of text typed without markup, between blank lines. */
  | { kind: "paragraph"; align?: Alignment; inlines: Inline[]; loose?: true }
  | { kind: "heading"; level: 1 | 2 | 3 | 4 | 5 | 6; align?: Alignment; inlines: Inline[] }
  | { kind: "quote"; blocks: Block[] }
  | { kind: "list"; ordered: boolean; items: Block[][] }
  | { kind: "code"; text: string }
  /** The author's scene-break rule inside a scene. */
  | { kind: "rule" }
  | { kind: "pageBreak" }
  | { kind: "callout"; frame: CalloutFrame; blocks: Block[] }
  | { kind: "picture"; src: string; alt: string };

export type BlockKind = Block["kind"];

export interface Note {
  number: number;
  text: string;
}

export interface BookScene {
  blocks: Block[];
}

export interface BookChapter {
  id: string;
  title: string;
  /** The chapter's place in the book, from 1. */
  position: number;
  imageUrl: string | null;
  scenes: BookScene[];
  /** The notes printed after this chapter's text: its own with "End of each chapter", else none. */
  notes: Note[];
}

export interface MatterPage {
  id: MatterId;
  heading: string;
  /** The author's text, trimmed, as stored (HTML of the matter editor or plain text); "" for none. */
  text: string;
  /** The text read once for every output; empty for none. */
  blocks: Block[];
  outputFlag: "all" | "print-only" | "ebook-only";
}

export interface BookModel {
  /** The layout's author name, trimmed; "" for none. */
  authorName: string;
  chapters: BookChapter[];
  /** Every matter page that is on and has its text, in the catalogue's order; each output orders them its own way. */
  matter: MatterPage[];
  notePlacement: "chapter-end" | "book-end";
  /** With "End of book", every note of the book; else empty. */
  bookNotes: Note[];
}
