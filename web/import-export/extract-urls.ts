// JavaScript's \s is exactly the white space the importers trim, line breaks included.
const URL_RUN = /https?:\/\/[^\s,<>"]+/g;

/** The distinct web addresses in pasted text, in order of first appearance. */
export function extractUrls(text: string): string[] {
  return [...new Set(text.match(URL_RUN) ?? [])];
}
