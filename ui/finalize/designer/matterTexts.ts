// The eleven matter texts: their dialogs' titles, subtitles and placeholders, and their buttons.
import { MATTER_CATALOGUE, type MatterItem } from "../book/matter";

export interface MatterTextEntry {
  member: string;
  title: string;
  subtitle: string;
  placeholder: string;
  editLabel: string;
  addLabel: string;
}

export const MATTER_TEXTS: Readonly<Record<string, MatterTextEntry>> = Object.freeze({
  copyrightText: {
    member: "copyrightText",
    title: "Copyright Page",
    subtitle: "Leave blank to use auto-generated copyright text",
    placeholder: "Copyright © 2024 Your Name. All rights reserved.\n\nNo part of this publication may be reproduced...",
    editLabel: "Edit copyright text",
    addLabel: "Add custom copyright text",
  },
  dedicationText: {
    member: "dedicationText",
    title: "Dedication",
    subtitle: "A personal note to someone special",
    placeholder: "For my family, who believed in this story before I did.",
    editLabel: "Edit dedication",
    addLabel: "Write dedication",
  },
  aboutAuthorText: {
    member: "aboutAuthorText",
    title: "About the Author",
    subtitle: "Tell readers a bit about yourself",
    placeholder: "Write a short author bio...\n\nYou can use **bold**, *italic*, and other markdown formatting.",
    editLabel: "Edit author bio",
    addLabel: "Write author bio",
  },
  alsoByText: {
    member: "alsoByText",
    title: "Also By This Author",
    subtitle: "List your other published works",
    placeholder: "List your other books here...",
    editLabel: "Edit book list",
    addLabel: "Add your other books",
  },
  epigraphText: {
    member: "epigraphText",
    title: "Epigraph",
    subtitle: "A quotation at the beginning of your book",
    placeholder: "Write or paste your epigraph here...",
    editLabel: "Edit epigraph",
    addLabel: "Write epigraph",
  },
  forewordText: {
    member: "forewordText",
    title: "Foreword",
    subtitle: "Usually written by someone other than the author",
    placeholder: "Write the foreword...",
    editLabel: "Edit foreword",
    addLabel: "Write foreword",
  },
  prefaceText: {
    member: "prefaceText",
    title: "Preface",
    subtitle: "Your introduction to the book's purpose and background",
    placeholder: "Write the preface...",
    editLabel: "Edit preface",
    addLabel: "Write preface",
  },
  introductionText: {
    member: "introductionText",
    title: "Introduction",
    subtitle: "Set the stage for your readers",
    placeholder: "Write the introduction...",
    editLabel: "Edit introduction",
    addLabel: "Write introduction",
  },
  acknowledgmentsText: {
    member: "acknowledgmentsText",
    title: "Acknowledgments",
    subtitle: "Thank those who helped make this book possible",
    placeholder: "Write your acknowledgments...",
    editLabel: "Edit acknowledgments",
    addLabel: "Write acknowledgments",
  },
  afterwordText: {
    member: "afterwordText",
    title: "Afterword",
    subtitle: "Final thoughts after the main text",
    placeholder: "Write the afterword...",
    editLabel: "Edit afterword",
    addLabel: "Write afterword",
  },
  glossaryText: {
    member: "glossaryText",
    title: "Glossary",
    subtitle: "Define key terms used in your book",
    placeholder: "Define your terms here...",
    editLabel: "Edit glossary",
    addLabel: "Write glossary",
  },
});

// Which check box switches each matter item on.
const switchesOf = (side: MatterItem["side"]): readonly [id: string, member: string][] =>
  MATTER_CATALOGUE.filter((item) => item.side === side).map((item) => [item.id, item.show]);
export const FRONT_MATTER_SWITCHES = switchesOf("front");
export const BACK_MATTER_SWITCHES = switchesOf("back");

/** The matter items whose check box is on, as the order list shows them enabled. */
export function enabledMatter(layout: Record<string, unknown>, switches: readonly [string, string][]): Set<string> {
  return new Set(switches.filter(([, member]) => layout[member] === true).map(([id]) => id));
}
