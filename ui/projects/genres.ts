// The genres an author can pick for a project, and the reading of the stored genre list.
import { parseJson, stringList } from "../shared/normalize";

export const GENRES = [
  "Fantasy",
  "Sci-Fi",
  "Romance",
  "Mystery",
  "Thriller",
  "Horror",
  "Literary Fiction",
  "Historical Fiction",
  "Young Adult",
  "Children's",
  "Memoir",
  "Non-Fiction",
  "Poetry",
  "Dystopian",
  "Adventure",
  "Urban Fantasy",
  "Paranormal",
  "Crime",
  "Comedy",
  "Drama",
] as const;

/** The stored JSON text as a list of names; text that is not a JSON list gives an empty list. */
export function parseGenres(stored: unknown): string[] {
  return stringList(parseJson(stored));
}
