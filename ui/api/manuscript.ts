// Books and chapters.
import { call, present } from "./commandMap";
import type { BookFields, ChapterFields } from "./fields";
import type { Book, Chapter } from "./records";

export async function createBook(projectId: string, fields: BookFields): Promise<{ book: Book }> {
  const book = await call("create_book", {
    projectId,
    title: fields.title,
    description: fields.description ?? null,
    imageUrl: fields.image_url ?? null,
  });
  return { book };
}

export async function getBook(bookId: string): Promise<{ book: Book }> {
  return { book: await call("get_book", { id: bookId }) };
}

export async function updateBook(bookId: string, fields: BookFields): Promise<{ book: Book }> {
  const book = await call("update_book", {
    id: bookId,
    ...present("title", fields.title),
    ...present("description", fields.description),
    ...present("imageUrl", fields.image_url),
  });
  return { book };
}

export function deleteBook(bookId: string): Promise<null> {
  return call("delete_book", { id: bookId });
}

export async function createChapter(bookId: string, fields: ChapterFields): Promise<{ chapter: Chapter }> {
  const chapter = await call("create_chapter", {
    bookId,
    title: fields.title,
    summary: fields.summary ?? null,
    imageUrl: fields.image_url ?? null,
  });
  return { chapter };
}

export async function getChapter(chapterId: string): Promise<{ chapter: Chapter }> {
  return { chapter: await call("get_chapter", { id: chapterId }) };
}

export async function updateChapter(chapterId: string, fields: ChapterFields): Promise<{ chapter: Chapter }> {
  const chapter = await call("update_chapter", {
    id: chapterId,
    ...present("title", fields.title),
    ...present("summary", fields.summary),
    ...present("imageUrl", fields.image_url),
  });
  return { chapter };
}

export function deleteChapter(chapterId: string): Promise<null> {
  return call("delete_chapter", { id: chapterId });
}

export function reparentChapter(chapterId: string, targetBookId: string) {
  return call("reparent_chapter", { chapterId, targetBookId });
}
