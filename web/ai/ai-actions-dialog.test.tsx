import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { fireEvent, render, screen } from '@testing-library/react';
import type { Bookmark } from '../store';
import { AiActionsDialog } from './ai-actions-dialog';
import { initialAiActions, type AiActions } from './organize-actions';

const bookmark = (id: string, url: string, isOrganized?: boolean): Bookmark => ({
  id,
  title: id,
  url,
  folder: '',
  tags: [],
  addedAt: '',
  favicon: '',
  isOrganized,
});

function Harness({ onOrganize, bookmarks = [], apiKey = 'k', onNavigate = () => {} }: { onOrganize?: () => void; bookmarks?: Bookmark[]; apiKey?: string; onNavigate?: () => void }) {
  const [actions, setActions] = useState<AiActions>(initialAiActions);
  const organized = bookmarks.filter((b) => b.isOrganized).length;
  return (
    <AiActionsDialog
      apiKey={apiKey}
      aiActions={actions}
      setAiActions={setActions}
      isOrganizing={false}
      organizingProgress={0}
      onOrganize={onOrganize ?? (() => {})}
      organizedCount={organized}
      unorganizedCount={bookmarks.length - organized}
      bookmarks={bookmarks}
      onNavigateToSettings={onNavigate}
    />
  );
}

const open = () => fireEvent.click(screen.getByRole('button', { name: 'AI Actions' }));

describe('AiActionsDialog', () => {
  it('disables Organize with every action cleared', async () => {
    render(<Harness />);
    open();
    fireEvent.click(await screen.findByRole('checkbox', { name: 'Organize into folders' }));
    expect(screen.getByRole('button', { name: 'Organize' })).toBeDisabled();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Add tags' }));
    expect(screen.getByRole('button', { name: 'Organize' })).toBeEnabled();
  });

  it('hands over blank instructions as nothing, then empties the text and the merge choice', async () => {
    const onOrganize = vi.fn();
    render(<Harness onOrganize={onOrganize} bookmarks={[bookmark('a', 'u'), bookmark('b', 'u'), bookmark('c', 'v', true)]} />);
    open();
    expect((await screen.findByText('2 duplicates')).textContent).toBe('2 duplicates');
    expect(screen.getByText('Combine 2 duplicate bookmarks across 1 URLs')).toBeInTheDocument();
    expect(screen.getByText('Process all 3 bookmarks, including 1 already organized')).toBeInTheDocument();
    fireEvent.change(screen.getByLabelText('Additional Instructions (Optional)'), { target: { value: '   \n ' } });
    fireEvent.click(screen.getByRole('checkbox', { name: /Merge duplicate bookmarks/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Organize' }));
    expect(onOrganize).toHaveBeenCalledWith({ additionalPrompt: undefined, mergeDuplicates: true });
    open();
    expect(await screen.findByLabelText('Additional Instructions (Optional)')).toHaveValue('');
    expect(screen.getByRole('checkbox', { name: /Merge duplicate bookmarks/ })).not.toBeChecked();
  });

  it('hides the re-organize and merge boxes when nothing calls for them', async () => {
    render(<Harness bookmarks={[bookmark('a', 'u'), bookmark('b', 'v')]} />);
    open();
    await screen.findByText('2 new to organize');
    expect(screen.queryByText('Re-organize all bookmarks')).toBeNull();
    expect(screen.queryByText('Merge duplicate bookmarks')).toBeNull();
    expect(screen.queryByText(/already organized/)).toBeNull();
  });

  it('without a key sends the user to the AI tab of Settings', async () => {
    const onNavigate = vi.fn(() => expect(window.location.hash).toBe('#ai'));
    window.location.hash = 'about';
    render(<Harness apiKey="" onNavigate={onNavigate} />);
    open();
    expect(await screen.findByText('AI API Key Required')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Go to AI Settings' }));
    expect(onNavigate).toHaveBeenCalledOnce();
  });
});
