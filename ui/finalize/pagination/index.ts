// Pagination of a book for the print preview: pure apart from the measuring box it is handed.
export * from "./geometry";
export * from "./measure";
export * from "./blocks";
export * from "./typography";
export * from "./paginate";
