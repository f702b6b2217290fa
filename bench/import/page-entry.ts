import parseWithNpmParser from 'node-bookmarks-parser';
import { parseHtmlBookmarks } from '../../web/import-export/parse-html-bookmarks';
import { generateBookmarkFile } from './generate-bookmark-file';
import { tokenizeOnly } from './tokenize-floor';

interface NpmNode {
  type?: string;
  title?: string;
  url?: string;
  children?: NpmNode[];
  nsRoot?: string;
}

// The npm parser gives a tree (with its own "Menu" root); flatten it like ours for comparison.
function npmLinks(text: string): string[] {
  const out: string[] = [];
  const walk = (nodes: NpmNode[], path: string, top: boolean) => {
    for (const node of nodes) {
      if (node.type === 'bookmark' && node.url?.startsWith('http')) out.push(`${node.url}\t${node.title?.trim() || node.url}\t${path}`);
      const synthetic = top && node.nsRoot === 'menu' && node.title === 'Menu';
      const name = (node.title ?? '').trim() || 'Unnamed Folder';
      if (node.children) walk(node.children, synthetic ? path : path ? `${path} / ${name}` : name, false);
    }
  };
  try {
    walk(parseWithNpmParser(text) as NpmNode[], '', true);
  } catch {
    // it refuses files it cannot read; nothing then
  }
  return out;
}

const ours = (text: string) => parseHtmlBookmarks(text).map((b) => `${b.url}\t${b.title}\t${b.folder}`);

Object.assign(window, {
  bench: {
    generateBookmarkFile,
    contenders: {
      floor: tokenizeOnly,
      'DOMParser alone': (text: string) => new DOMParser().parseFromString(text, 'text/html').body.childElementCount,
      parseHtmlBookmarks: (text: string) => parseHtmlBookmarks(text).length,
      'node-bookmarks-parser': (text: string) => parseWithNpmParser(text).length,
    },
    ours,
    npmLinks,
  },
});
