#pragma once

#include "core/http/base_service.h"
#include "features/categories/models/category.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

// "/categories" on the server (the server calls them taxonomies). Only the
// repository's download and the sync handler call it. Every failure is an
// AppException whose message a screen or the queue shows; a 404 on update or
// delete is a NotFoundException.
class CategoryService : public BaseService
{
public:
    using BaseService::BaseService;

    // The top-level categories of the type with their sub-categories nested.
    QCoro::Task<QList<Category>> listTaxonomies(QString categoryType = QStringLiteral("product"));
    QCoro::Task<Category> createTaxonomy(QJsonObject data);
    QCoro::Task<Category> updateTaxonomy(qint64 id, QJsonObject data);
    QCoro::Task<void> deleteTaxonomy(qint64 id);
};

inline const Provider<CategoryService> categoryServiceProvider{QStringLiteral("categoryService"),
                                                               &createService<CategoryService>};
