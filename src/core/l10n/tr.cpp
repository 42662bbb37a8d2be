/*
 * Gives fixed English interface phrases in European Portuguese where the widget asked about is in
 * Portuguese, and hands them back unchanged elsewhere. The phrases live in one constant array; the
 * first Portuguese lookup copies it into a hash, which later lookups share and only read. Both
 * translating functions ask isPortuguese first, so the widget's language is looked up again at
 * each call and nothing about it is remembered here. The pager sentence has numbers in it and so
 * stays out of the array, as a pair of templates in its own function.
 */
#include "core/l10n/tr.h"

#include "core/l10n/language.h"

#include <QHash>
#include <QLocale>
#include <QWidget>

namespace {

// One row of the dictionary. Both texts are string literals, so the pointers stay good for the
// whole run and nothing has to free them.
struct Phrase {
    // The lookup key, character for character as callers pass it. "Total" and "Total:" are two
    // rows, and so are "Custom range" and the one that ends in an ellipsis. A changed key here
    // must be changed at its callers too, or they fall back to English without a sign.
    const char16_t* english;
    // Must be a terminated string like the key, since both are read up to their closing zero. It
    // may equal the English, as for "Total" or "Design".
    const char16_t* portuguese;
};

// The fixed phrases of the shared tables and their European Portuguese form,
// matched exactly (case, punctuation and trailing characters included).
constexpr Phrase kPhrases[] = {
    {u"Show", u"Mostrar"},
    {u"entries", u"registos"},
    {u"All", u"Todos"},
    {u"Search ...", u"Pesquisar ..."},
    {u"Search", u"Pesquisar"},
    {u"Previous", u"Anterior"},
    {u"Next", u"Seguinte"},
    {u"Export CSV", u"Exportar CSV"},
    {u"Export Excel", u"Exportar Excel"},
    {u"Export PDF", u"Exportar PDF"},
    {u"Print", u"Imprimir"},
    {u"Columns", u"Colunas"},
    {u"Column visibility", u"Visibilidade das colunas"},
    {u"Compact", u"Compacto"},
    {u"Comfortable", u"Confortável"},
    {u"Compact rows: click for comfortable rows", u"Linhas compactas: clique para linhas confortáveis"},
    {u"Comfortable rows: click for compact rows", u"Linhas confortáveis: clique para linhas compactas"},
    {u"No data available in table", u"Sem dados disponíveis na tabela"},
    {u"Processing...", u"A processar..."},
    {u"Retry", u"Tentar novamente"},
    {u"Total:", u"Total:"},
    {u"Total (page):", u"Total (página):"},
    {u"Action", u"Ação"},
    {u"View", u"Ver"},
    {u"Edit", u"Editar"},
    {u"Delete", u"Eliminar"},
    {u"Add", u"Adicionar"},
    {u"Refresh", u"Atualizar"},
    {u"Filters", u"Filtros"},
    {u"Clear", u"Limpar"},
    {u"Cancel", u"Cancelar"},
    {u"Save", u"Guardar"},
    {u"Apply", u"Aplicar"},
    {u"From", u"De"},
    {u"To", u"Até"},
    {u"Date Range", u"Intervalo de datas"},
    {u"Today", u"Hoje"},
    {u"Yesterday", u"Ontem"},
    {u"Last 7 Days", u"Últimos 7 dias"},
    {u"Last 30 Days", u"Últimos 30 dias"},
    {u"This Month", u"Este mês"},
    {u"This Year", u"Este ano"},
    {u"Custom range…", u"Intervalo personalizado…"},
    {u"Custom range", u"Intervalo personalizado"},
    {u"Date", u"Data"},
    {u"Name", u"Nome"},
    {u"Description", u"Descrição"},
    {u"Note", u"Nota"},
    {u"Reference No", u"N.º de referência"},
    {u"Location", u"Localização"},
    {u"Business Location", u"Localização da empresa"},
    {u"Location ID", u"ID da localização"},
    {u"Location (From)", u"Localização (de)"},
    {u"Location (To)", u"Localização (para)"},
    {u"Status", u"Estado"},
    {u"Type", u"Tipo"},
    {u"Total", u"Total"},
    {u"Total Amount", u"Valor total"},
    {u"Total amount recovered", u"Valor total recuperado"},
    {u"Reason", u"Motivo"},
    {u"Added By", u"Adicionado por"},
    {u"Adjustment type", u"Tipo de ajuste"},
    {u"Normal", u"Normal"},
    {u"Abnormal", u"Anormal"},
    {u"Brands", u"Marcas"},
    {u"Brand", u"Marca"},
    {u"Category", u"Categoria"},
    {u"Code", u"Código"},
    {u"Products", u"Produtos"},
    {u"Duration", u"Duração"},
    {u"Tax Rate %", u"Taxa de imposto %"},
    {u"Tax rate", u"Taxa de imposto"},
    {u"Tax group", u"Grupo de impostos"},
    {u"Landmark", u"Ponto de referência"},
    {u"City", u"Cidade"},
    {u"Zip Code", u"Código postal"},
    {u"State", u"Província"},
    {u"Country", u"País"},
    {u"Active", u"Ativo"},
    {u"Yes", u"Sim"},
    {u"No", u"Não"},
    {u"Prefix", u"Prefixo"},
    {u"Number type", u"Tipo de numeração"},
    {u"Start from", u"Começar em"},
    {u"Invoice count", u"Contagem de faturas"},
    {u"Number of digits", u"Número de dígitos"},
    {u"Next invoice no.", u"Próxima fatura n.º"},
    {u"Layout name", u"Nome do esquema"},
    {u"Design", u"Design"},
    {u"Invoice heading", u"Título da fatura"},
    {u"Invoice Schemes", u"Esquemas de faturação"},
    {u"Invoice Layouts", u"Esquemas de fatura"},
    {u"Invoice Settings", u"Definições de fatura"},
    {u"Set as default", u"Definir como padrão"},
    {u"Starts At", u"Começa em"},
    {u"Ends At", u"Termina em"},
    {u"Discount Amount", u"Valor do desconto"},
    {u"Priority", u"Prioridade"},
    {u"Shipping Charges", u"Custos de envio"},
    {u"Additional Notes", u"Notas adicionais"},
    {u"Employee", u"Funcionário"},
    {u"Employees", u"Funcionários"},
    {u"Leave Type", u"Tipo de ausência"},
    {u"Max leave count", u"Máximo de ausências"},
    {u"Interval", u"Intervalo"},
    {u"Shift type", u"Tipo de turno"},
    {u"Start time", u"Hora de início"},
    {u"End time", u"Hora de fim"},
    {u"Auto clockout", u"Saída automática"},
    {u"Holiday", u"Feriado"},
    {u"Clock in", u"Entrada"},
    {u"Clock out", u"Saída"},
    {u"Work Duration", u"Duração do trabalho"},
    {u"IP Address", u"Endereço IP"},
    {u"Shift", u"Turno"},
    {u"Task ID", u"ID da tarefa"},
    {u"Task", u"Tarefa"},
    {u"Assigned by", u"Atribuído por"},
    {u"Assigned to", u"Atribuído a"},
    {u"Estimated hours", u"Horas estimadas"},
    {u"End date", u"Data de fim"},
    {u"Department", u"Departamento"},
    {u"Designation", u"Cargo"},
    {u"Month / Year", u"Mês / Ano"},
    {u"Payment Status", u"Estado do pagamento"},
    {u"Total Gross Amount", u"Valor bruto total"},
    {u"Created At", u"Criado em"},
    {u"Applicable Date", u"Data de aplicação"},
    {u"Amount", u"Valor"},
    {u"Category Name", u"Nome da categoria"},
    {u"Stock Adjustments", u"Ajustes de stock"},
    {u"Stock Transfers", u"Transferências de stock"},
    {u"Discounts", u"Descontos"},
    {u"Add a new contact", u"Adicionar novo contacto"},
    {u"Contact type", u"Tipo de contacto"},
    {u"Individual", u"Particular"},
    {u"Business", u"Empresa"},
    {u"Contact ID", u"ID do contacto"},
    {u"Leave empty to autogenerate", u"Deixe vazio para gerar automaticamente"},
    {u"Customer Group", u"Grupo de clientes"},
    {u"None", u"Nenhum"},
    {u"Business Name", u"Nome da empresa"},
    {u"Mr / Mrs / Miss", u"Sr. / Sra."},
    {u"First Name", u"Primeiro nome"},
    {u"Middle name", u"Nome do meio"},
    {u"Last Name", u"Apelido"},
    {u"Mobile", u"Telemóvel"},
    {u"Alternate contact number", u"Contacto alternativo"},
    {u"Landline", u"Telefone fixo"},
    {u"Email", u"Email"},
    {u"More information", u"Mais informações"},
    {u"Account", u"Conta"},
    {u"Tax number", u"NIF"},
    {u"Opening Balance", u"Saldo inicial"},
    {u"Pay term", u"Prazo de pagamento"},
    {u"Please Select", u"Selecione"},
    {u"Months", u"Meses"},
    {u"Days", u"Dias"},
    {u"Credit Limit", u"Limite de crédito"},
    {u"Keep blank for no limit", u"Deixe vazio para sem limite"},
    {u"Address", u"Morada"},
    {u"Address line 1", u"Morada linha 1"},
    {u"Address line 2", u"Morada linha 2"},
    {u"Zip/Postal Code", u"Código postal"},
    {u"Street name", u"Rua"},
    {u"Building number", u"Número do edifício"},
    {u"Additional number / Secondary Number", u"Número adicional / secundário"},
    {u"Additional number", u"Número adicional"},
    {u"Custom fields", u"Campos personalizados"},
    {u"Custom Field", u"Campo personalizado"},
    {u"Shipping", u"Envio"},
    {u"Shipping Address", u"Morada de envio"},
    {u"Search address", u"Pesquisar morada"},
    {u"Close", u"Fechar"},
    {u"Could not add the contact", u"Não foi possível adicionar o contacto"},
    {u"required", u"obrigatório"},
    {u"Everything is synced", u"Tudo sincronizado"},
    {u"There is nothing waiting to be sent to the server.", u"Não há nada à espera de ser enviado para o servidor."},
    {u"Sync complete", u"Sincronização concluída"},
    {u"Server not reachable", u"Servidor indisponível"},
    {u"Some items could not be sent", u"Alguns itens não foram enviados"},
};

// Gives access to the one shared table. Callers get a reference to it, so a lookup copies no more
// than the text it finds.
const QHash<QString, QString>& portuguesePhrases()
{
    // Built at the first call and kept until the program ends. The language guarantees that a
    // local static is initialised once, even if two threads arrive together, and being const it is
    // not changed afterwards.
    static const QHash<QString, QString> table = [] {
        // Filled inside a lambda so that the static itself can be const.
        QHash<QString, QString> t;
        // Room for all rows is taken at once, so the hash does not have to grow and rehash while
        // it fills.
        t.reserve(qsizetype(std::size(kPhrases)));
        // insert replaces the value of a key already there, so if two rows had the same English
        // text the lower one would win. Row order has no other effect on lookups.
        for (const Phrase& p : kPhrases)
            t.insert(QString::fromUtf16(p.english), QString::fromUtf16(p.portuguese));
        return t;
    }();
    return table;
}

// The one place that decides whether the dictionary applies. It goes through the locale at the
// widget and the supported language made from it, not through a comparison of locale names.
bool isPortuguese(const QWidget* place)
{
    return l10n::supportedLanguage(l10n::localeAt(place)) == l10n::Language::Pt;
}

} // namespace

// Counts the rows of the array, not the entries of the hash, so it can be asked without building
// the table.
int l10n::phraseCount() { return int(std::size(kPhrases)); }

// Callers should keep the English phrase and ask again after a language change. Feeding a
// Portuguese result back in finds no key, so it could not be turned into another language.
QString l10n::tr(const QWidget* place, const QString& phrase)
{
    // Leaving here first means that a program never shown in Portuguese does not build the table
    // at all.
    if (!isPortuguese(place))
        return phrase;
    // The phrase is both the key and the fallback: "Save" gives "Guardar", while "save" has no row
    // and comes back as "save".
    return portuguesePhrases().value(phrase, phrase);
}

// The numbers are put in as given, with no check of their order or range; the caller works out
// first and last. For 26, 50 and 120 the English text is "Showing 26 to 50 of 120 entries".
QString l10n::trShowing(const QWidget* place, int first, int last, int total)
{
    // The whole sentence is a template per language, because joining translated words would fix
    // the English word order. Each arg call fills the lowest marker left, so the calls must stay
    // in the order first, last, total.
    if (isPortuguese(place))
        return QStringLiteral("A mostrar %1 a %2 de %3 registos").arg(first).arg(last).arg(total);
    // Serves English and whatever other language is not Portuguese, just as tr falls back to the
    // English phrase.
    return QStringLiteral("Showing %1 to %2 of %3 entries").arg(first).arg(last).arg(total);
}
